#!/usr/bin/env bash
# Key latency of the windows under a private X server, over RUNS runs of the program (10 unless
# given) without a window manager and as many with openbox. In each run: a key pressed through
# XTEST on screen 2 to the first text row of screen 3 in its new window (the new window named by
# the server as it is made, its top row read in a tight loop until it shows what screen 3 shows
# there), then a key on screen 3 to the first changed line of screen 4 in the same window (read
# with XGetImage in a tight loop). The baseline, measured in the same runs, is what the
# measurement itself costs: a key that the program ignores (Shift) pressed the same way plus one
# read of the region. (What a waiting window costs is measured by bench/window_idle.sh.)
# Usage: bench/key_latency.sh path/to/glifoza [RUNS]
set -euo pipefail
bin=$(realpath "$1")
runs=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/lib/e2e.sh"
x11="$root/tests/e2e/lib/x11.py"
start_xvfb

focus() { timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true; }

# The program up to screen N (2 or 3), with its window focused; sets id.
up_to_screen() {
  start_program
  console_wait_screen1
  console_key
  wait_window_screen 2
  if [ "$1" = 3 ]; then
    window_keys "$WINDOW" space
    wait_window_screen 3  # the chart drawn, the wait begun
  fi
  id=$WINDOW
  focus "$id"
}

end_program() {
  exec {KEYS_FD}>&-
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}

# Screen 3's top text row as the window shows it, for the new window to be recognised by.
up_to_screen 3
python3 "$x11" grabto "$id" 0 0 640 16 "$WORK/screen-3-top"
end_program

# SERIES: RUNS runs, their figures into $WORK/SERIES-2to3, -3to4 and -baseline.
measure() {
  : >"$WORK/$1-2to3"
  : >"$WORK/$1-3to4"
  : >"$WORK/$1-baseline"
  for _ in $(seq "$runs"); do
    up_to_screen 2
    python3 "$x11" watchnew "$id" 640 480 0 0 640 16 "$WORK/screen-3-top" space \
      >>"$WORK/$1-2to3" || true
    wait_window_screen 3
    id=$WINDOW
    focus "$id"
    for _ in 1 2 3; do python3 "$x11" basekey "$id" 0 0 640 16 Shift_L >>"$WORK/$1-baseline"; done
    python3 "$x11" watchkey "$id" 0 0 640 16 space >>"$WORK/$1-3to4" || true
    end_program
  done
}
measure plain
start_wm
measure openbox

python3 - "$WORK" <<'PY'
import os
import statistics
import sys

work = sys.argv[1]

def figures(name):
    lines = open(os.path.join(work, name)).read().split()
    values = sorted(float(v) for v in lines if v != 'timeout')
    if not values:
        sys.exit(f'no figures in {name}')
    return values, len(lines) - len(values)

def p90(values):
    return values[round(0.9 * (len(values) - 1))]

def spread(values):
    return (f'median {statistics.median(values):.1f} ms (of {len(values)}, spread '
            f'{values[0]:.1f} to {values[-1]:.1f} ms)')

lines = []
for series, label, goal in (('plain', 'no window manager', '<= 10 ms'),
                            ('openbox', 'openbox', '<= 15 ms')):
    values, lost = figures(f'{series}-2to3')
    print(f'{label}: key on screen 2 to screen 3\'s first text in its new window: {spread(values)}'
          + (f' ({lost} never showed)' if lost else ''))
    lines.append(f'key on screen 2 to the first text of screen 3 (a new window), {label}: '
                 f'{spread(values)} (goal {goal})')
latency, lost = figures('openbox-3to4')
baseline, _ = figures('openbox-baseline')
m, b = statistics.median(latency), statistics.median(baseline)
print(f'openbox: key to screen 4\'s first line: {spread(latency)}, p90 {p90(latency):.1f} ms'
      + (f' ({lost} never showed)' if lost else ''))
print(f'baseline (a key through XTEST + one read): median {b:.1f} ms, p90 {p90(baseline):.1f} ms '
      f'over {len(baseline)}')
lines.append(f'key on screen 3 to the first line of screen 4, openbox: {spread(latency)} '
             f'(goal <= 2 ms)')
lines.append(f'key on screen 3 to the first line of screen 4, openbox, p90: {p90(latency):.1f} ms '
             f'(goal <= 10 ms)')
lines.append(f'the same less the measurement\'s own cost (key + one read), median: {m - b:.1f} ms '
             f'(goal <= 2 ms)')
summary = os.environ.get('BENCH_SUMMARY')
for line in lines:
    print(line)
if summary:
    with open(summary, 'a') as out:
        out.write(''.join(line + '\n' for line in lines))
PY

#!/usr/bin/env bash
# Key latency of the window under a private X server: the time from a key pressed through XTEST
# on screen 3 to the first changed line of screen 4 in the window (its top text row, read with
# XGetImage in a tight loop), over RUNS runs of the program (20 unless given). The baseline,
# measured in the same run, is what the measurement itself costs: a key that the program ignores
# (Shift) pressed the same way plus one read of the region. (What a waiting window costs is measured
# by bench/window_idle.sh.)
# Usage: bench/key_latency.sh path/to/glifoza [RUNS]
set -euo pipefail
bin=$(realpath "$1")
runs=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/lib/e2e.sh"
x11="$root/tests/e2e/lib/x11.py"
start_xvfb
start_wm

# The program up to screen 3, with the window focused; sets id.
up_to_screen_3() {
  start_program
  console_wait_screen1
  console_key
  wait_window_screen 2
  window_keys "$WINDOW" space
  wait_window_screen 3  # the chart drawn, the wait begun
  id=$WINDOW
  timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null || true
}

end_program() {
  exec {KEYS_FD}>&-
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}

: >"$WORK/latency"
: >"$WORK/baseline"
for _ in $(seq "$runs"); do
  up_to_screen_3
  for _ in 1 2 3; do python3 "$x11" basekey "$id" 0 0 640 16 Shift_L >>"$WORK/baseline"; done
  python3 "$x11" watchkey "$id" 0 0 640 16 space >>"$WORK/latency" || true
  end_program
done

python3 - "$WORK/latency" "$WORK/baseline" <<'PY'
import statistics
import sys

def figures(path):
    lines = open(path).read().split()
    values = sorted(float(v) for v in lines if v != 'timeout')
    return values, len(lines) - len(values)

def p90(values):
    return values[round(0.9 * (len(values) - 1))]

latency, lost = figures(sys.argv[1])
baseline, _ = figures(sys.argv[2])
if not latency or not baseline:
    sys.exit('no figures')
m, b = statistics.median(latency), statistics.median(baseline)
print(f'key to screen 4\'s first line: median {m:.1f} ms, p90 {p90(latency):.1f} ms over '
      f'{len(latency)} keys' + (f' ({lost} never showed)' if lost else ''))
print(f'baseline (a key through XTEST + one read): median {b:.1f} ms, p90 {p90(baseline):.1f} ms over '
      f'{len(baseline)}')
print(f'latency / baseline: {m / b:.1f}x; latency less baseline: {m - b:.1f} ms')
import os
summary = os.environ.get('BENCH_SUMMARY')
if summary:
    with open(summary, 'a') as out:
        out.write(f'key in the window to the first line of the next screen (3 to 4), median: '
                  f'{m:.1f} ms (goal 5 ms)\n')
        out.write(f'key in the window to the first line of the next screen (3 to 4), p90: '
                  f'{p90(latency):.1f} ms (goal 10 ms)\n')
        out.write(f'the same less the measurement\'s own cost (key + one read), median: '
                  f'{m - b:.1f} ms (goal 5 ms)\n')
PY

#!/usr/bin/env bash
# Key latency of the window under a private X server: the time from a key sent with xdotool on
# screen 3 to the first changed line of screen 4 in the window (its top text row, read with
# XGetImage in a tight loop), over RUNS runs of the program (20 unless given). The baseline,
# measured in the same run, is what the measurement itself costs: xdotool sending a key that the
# program ignores (Shift) plus one read of the region. Then the processor time the program uses
# while it waits 5 s in the window.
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
  for _ in 1 2 3; do python3 "$x11" baseline "$id" 0 0 640 16 xdotool key shift >>"$WORK/baseline"; done
  python3 "$x11" watch "$id" 0 0 640 16 xdotool key space >>"$WORK/latency" || true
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
print(f'baseline (xdotool key + one read): median {b:.1f} ms, p90 {p90(baseline):.1f} ms over '
      f'{len(baseline)}')
print(f'latency / baseline: {m / b:.1f}x; latency less baseline: {m - b:.1f} ms')
PY

# Processor time over a 5 s wait in the window (screen 3): the run time of all the program's
# threads, in nanoseconds (the scheduler's own count, finer than the clock ticks of user and
# system time).
up_to_screen_3
run_time() { cat /proc/"$PROGRAM_PID"/task/*/schedstat 2>/dev/null | awk '{t += $1} END {print t}'; }
before=$(run_time)
sleep 5
after=$(run_time)
end_program
awk -v t=$((after - before)) 'BEGIN {
  printf "window wait, 5 s: %.1f ms of processor time, %.2f%% of one core\n", t / 1e6,
    100 * t / 1e9 / 5 }'

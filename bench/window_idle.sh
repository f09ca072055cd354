#!/usr/bin/env bash
# What a waiting window costs, for the whole process of the real program under a private X
# server: processor time (the scheduler's own count over every thread) and wake-ups (voluntary
# context switches of every thread) over 5 s of waiting in the 640x350 and in the 640x480 window,
# and the resident memory and thread count with the window open.
# Usage: bench/window_idle.sh path/to/glifoza
set -uo pipefail
bin=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/lib/e2e.sh"
seconds=5

run_time() { cat /proc/"$PROGRAM_PID"/task/*/schedstat 2>/dev/null | awk '{t += $1} END {print t + 0}'; }
switches() {
  cat /proc/"$PROGRAM_PID"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
status_field() { awk -v f="$1:" '$1 == f {print $2}' /proc/"$PROGRAM_PID"/status; }
summary() { [ -n "${BENCH_SUMMARY:-}" ] && echo "$1" >>"$BENCH_SUMMARY"; echo "$1"; }

# Waits $seconds in the window showing screen N and prints its figures.
measure() {
  local screen=$1 size=$2 t0 t1 s0 s1
  sleep 1  # the picture presented, the wait begun
  t0=$(run_time) s0=$(switches)
  sleep "$seconds"
  t1=$(run_time) s1=$(switches)
  local rss threads
  rss=$(status_field VmRSS) threads=$(status_field Threads)
  summary "$(awk -v t=$((t1 - t0)) -v s=$((s1 - s0)) -v d="$seconds" -v n="$size" 'BEGIN {
    printf "waiting in the %s window, whole process: %.3f%% of a core (goal 0.1%%)\n", n, 100 * t / 1e9 / d
    printf "waiting in the %s window, whole process: %.1f wake-ups/s (goal 5/s)\n", n, s / d }')"
  summary "$(awk -v r="$rss" -v n="$size" 'BEGIN {
    printf "resident memory with the %s window open: %.1f MiB (goal <= 16 MiB)", n, r / 1024 }')"
  summary "threads with the $size window open: $threads (goal <= 3)"
}

start_xvfb || fail "no X server"
start_program
console_key
wait_window_screen 2 || fail "no 640x350 window"
measure 2 640x350
window_key "$WINDOW"
wait_window_screen 3 || fail "no 640x480 window"
measure 3 640x480
kill "$PROGRAM_PID" 2>/dev/null

#!/usr/bin/env bash
# What the real program costs while it waits 5 s for a key in a terminal (tmux, no display), the
# whole process: processor time (the scheduler's own count over every thread) and wake-ups
# (voluntary context switches of every thread). The console's wait sleeps in poll() on standard
# input until a key (or a close notification) comes.
set -u
bin=$1
sock="glifoza-keys-bench-$$"
work=$(mktemp -d)
tm() { tmux -u -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANG=C.UTF-8 \
  tmux -u -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
  "sh -c 'echo \$\$ >$work/pid; exec $bin'"
for _ in $(seq 50); do [ -s "$work/pid" ] && break; sleep 0.1; done
pid=$(cat "$work/pid")
sleep 1  # the first screen printed, the wait begun
run_time() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{t += $1} END {print t + 0}'; }
switches() {
  cat /proc/"$pid"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
t0=$(run_time) s0=$(switches)
sleep 5
t1=$(run_time) s1=$(switches)
tm send-keys a b c d
lines=$(awk -v t=$((t1 - t0)) -v s=$((s1 - s0)) 'BEGIN {
  printf "waiting in the terminal, whole process: %.3f%% of a core (goal 0.1%%)\n", 100 * t / 1e9 / 5
  printf "waiting in the terminal, whole process: %.1f wake-ups/s (goal 5/s)\n", s / 5 }')
echo "$lines"
[ -n "${BENCH_SUMMARY:-}" ] && echo "$lines" >>"$BENCH_SUMMARY"
exit 0

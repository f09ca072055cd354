#!/usr/bin/env bash
# Processor time of the real program waiting 5 s for a key in a terminal (tmux, no display):
# user + system time of the process over the wait, as a share of one core.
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
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 5
after=$(ticks)
tm send-keys a b c d
awk -v t=$((after - before)) -v hz="$hz" \
  'BEGIN { printf "terminal wait, 5 s: %.0f ms of processor time, %.2f%% of one core\n", 1000 * t / hz, 100 * t / hz / 5 }'

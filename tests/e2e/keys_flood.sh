#!/usr/bin/env bash
# A flood of keys, thousands in a second, in the terminal and in the window: no crash, no hang;
# the keys end waits, the program ends with status 0 and the terminal is given back.
set -uo pipefail
binary=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/lib/window.sh"

WORK=$(mktemp -d)
cleanup() {
  [ -n "${PROGRAM_PID:-}" ] && kill "$PROGRAM_PID" 2>/dev/null
  [ -n "${FLOOD_SOCKET:-}" ] && tmux -L "$FLOOD_SOCKET" kill-server 2>/dev/null
  stop_xvfb
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
flood=$(head -c 3000 /dev/zero | tr '\0' 'x')

# In the terminal (no display): 3000 keys at once, then single keys until the run ends.
FLOOD_SOCKET="glifoza-flood-$$"
tmux -L "$FLOOD_SOCKET" -f /dev/null new-session -d -s t -x 80 -y 25 \
  "env -u DISPLAY -u WAYLAND_DISPLAY sh -c 'stty -g > $WORK/before; \"$binary\"; echo \$? > $WORK/rc; stty -g > $WORK/after'"
sleep 1
tmux -L "$FLOOD_SOCKET" send-keys -t t -l "$flood"
for _ in $(seq 40); do
  [ -s "$WORK/rc" ] && break
  tmux -L "$FLOOD_SOCKET" send-keys -t t q
  sleep 0.3
done
[ -s "$WORK/rc" ] || fail "the terminal run did not end"
[ "$(cat "$WORK/rc")" = 0 ] || fail "terminal run: status $(cat "$WORK/rc")"
cmp -s "$WORK/before" "$WORK/after" || fail "terminal settings changed"

# In the window: a key for the console, then 2000 keys typed into the window as fast as
# xdotool can, then single keys until the run ends.
start_xvfb
start_program "$binary"
console_key
id=$(wait_window 640 350) || fail "no window"
timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null || true
timeout 60 xdotool type --delay 0 "${flood:0:2000}" 2>/dev/null
for _ in $(seq 40); do
  kill -0 "$PROGRAM_PID" 2>/dev/null || break
  id=$(xdotool search --name '^glifoza$' 2>/dev/null | head -n 1)
  [ -n "$id" ] && window_key "$id" 2>/dev/null
  sleep 0.3
done
kill -0 "$PROGRAM_PID" 2>/dev/null && fail "the window run did not end"
wait "$PROGRAM_PID"; rc=$?
PROGRAM_PID=
[ $rc = 0 ] || fail "window run: status $rc"
echo PASS

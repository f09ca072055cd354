#!/usr/bin/env bash
# The real program under a private X server: screen 2 is a 640x350 window captioned glifoza
# showing the chart in the 8x14 glyphs, a key replaces it by a centred 640x480 window with the
# 8x16 chart (the old window closed, and no new connection to the server: SDL's video stays up),
# the next key shows the credit screen, and the last key ends the program with status 0. Every
# picture is compared pixel for pixel with one drawn from the glyph sets.
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

start_xvfb || fail "no X server"
start_program
console_wait_screen1 || fail "the first screen did not reach standard output"
console_key

wait_window_screen 2 || fail "screen 2 not shown"
echo "screen 2: 640x350 window $WINDOW shows the 8x14 chart"
# The program's sockets, each by its inode: a new connection has a new one.
sockets() { find /proc/"$PROGRAM_PID"/fd -lname 'socket:*' -printf '%l\n' 2>/dev/null | sort | xargs; }
sockets_at_2=$(sockets)

window_key "$WINDOW"
wait_window_screen 3 || fail "screen 3 not shown"
read -r x y <<<"$(window_position "$WINDOW")"
if [ "$x" -ne $(((1280 - 640) / 2)) ] || [ "$y" -ne $(((1024 - 480) / 2)) ]; then
  fail "the 640x480 window stands at $x,$y, not centred on the 1280x1024 display"
fi
echo "screen 3: centred 640x480 window $WINDOW shows the 8x16 chart"
windows=$(xdotool search --name '^glifoza$' 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || fail "$windows glifoza windows at screen 3: the 640x350 one should have gone"
[ -n "$sockets_at_2" ] && [ "$(sockets)" = "$sockets_at_2" ] ||
  fail "the switch changed the program's sockets from '$sockets_at_2' to '$(sockets)'"
echo "screen 3: the old window closed, the same connections as screen 2 ($sockets_at_2)"

window_key "$WINDOW"
wait_window_screen 4 || fail "screen 4 not shown"
echo "screen 4: the credit line on the cleared screen"

window_key "$WINDOW"
wait_program_end || fail "the program did not end after the last key"
status=$(program_status)
[ "$status" -eq 0 ] || fail "exit status $status, not 0"
# Everything after the first screen went to the window: the console got only the title and chart.
size=$(stat -c %s "$WORK/console.out")
[ "$size" -eq 817 ] || fail "the console received $size bytes, not the 817 of screen 1"
echo "ended with status 0; the console kept only screen 1"

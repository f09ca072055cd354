#!/usr/bin/env bash
# A flood of keys, thousands in a second, in the terminal and in the window: no crash, no hang;
# the keys end waits, the program ends with status 0 and the terminal is given back.
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"
flood=$(head -c 3000 /dev/zero | tr '\0' 'x')

# In the terminal (no display): 3000 keys at once, then single keys until the run ends.
term_start flood
term_wait_screen 1 || fail "no chart"
term_type "$flood"
term_press_until_end q || fail "the terminal run did not end"
[ "$(term_status)" = 0 ] || fail "terminal run: status $(term_status)"
expect_terminal_restored

# In the window: a key for the console, then 2000 keys typed into the window as fast as
# xdotool can, then single keys, each once the last one moved the run on, until the run ends.
start_xvfb || fail "no X server"
start_program
make_expected_pictures
console_wait_screen1 || fail "no first screen"
console_key
id=$(wait_window 640 350) || fail "no window"
timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null || true
timeout 60 xdotool type --delay 0 "${flood:0:2000}" 2>/dev/null
moved_on() { [ "$(window_state)" -gt "$1" ]; }
for _ in $(seq 40); do
  state=$(window_state)
  [ "$state" = 5 ] && break
  id=$(xdotool search --name '^glifoza$' 2>/dev/null | head -n 1)
  [ -n "$id" ] && window_key "$id" 2>/dev/null
  wait_until 10 moved_on "$state"
done
wait_program_end || fail "the window run did not end"
rc=$(program_status)
[ "$rc" = 0 ] || fail "window run: status $rc"
echo PASS

#!/usr/bin/env bash
# SIGTERM while the graphics window is open (under a private X server): the terminal's settings
# come back, the status is SIGTERM's own (143), and neither the window nor a process is left.
set -u
bin=$1
source "$(dirname "$0")/lib/robust.sh"

start_xvfb || fail "no X server"
for size in "640 350" "640 480"; do
  start_sized_run "term-${size/ /x}" 80 25 DISPLAY="$DISPLAY"
  wait_until chart_shown 100 || fail "no chart"
  tm send-keys x
  id=$(wait_window 640 350) || fail "no 640x350 window"
  if [ "$size" = "640 480" ]; then
    window_key "$id"
    id=$(wait_window 640 480) || fail "no 640x480 window"
  fi
  kill -TERM "$PROGRAM_PID"
  wait_until finished 50 || fail "SIGTERM did not end the program (${size/ /x} window)"
  [ "$(status)" = 143 ] || fail "SIGTERM gave status $(status) (${size/ /x} window)"
  expect_terminal_restored
  expect_no_process_left
  wait_until '[ -z "$(xdotool search --name "^glifoza$" 2>/dev/null)" ]' 50 ||
    fail "a window is left after SIGTERM"
done
echo ok

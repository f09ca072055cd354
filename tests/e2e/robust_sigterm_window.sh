#!/usr/bin/env bash
# SIGTERM while the graphics window is open (under a private X server): the terminal's settings
# come back, the status is SIGTERM's own (143), and neither the window nor a process is left.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

start_xvfb || fail "no X server"
for size in 640x350 640x480; do
  window_run_to_screen "term-$size" $([ "$size" = 640x350 ] && echo 2 || echo 3)
  kill -TERM "$PROGRAM_PID"
  term_wait_end || fail "SIGTERM did not end the program ($size window)"
  [ "$(term_status)" = 143 ] || fail "SIGTERM gave status $(term_status) ($size window)"
  expect_terminal_restored
  expect_no_process_left
  wait_no_window || fail "a window is left after SIGTERM"
done
echo ok

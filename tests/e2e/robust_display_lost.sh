#!/usr/bin/env bash
# The X server goes away while the window is open (its Xvfb killed): the lost window counts as a
# closed one. Its wait ends, the screens that follow run in the terminal, the keys there end the
# run with status 0, and the terminal shows no library complaint and gets its settings back.
# Once with the 640x350 window, once with the 640x480 one.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

for window in 350 480; do
  start_xvfb || fail "no X server"
  window_run_to_screen "lost-$window" $([ "$window" = 350 ] && echo 2 || echo 3)
  kill -KILL "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
  # Screen 2's window lost: screens 3 and 4 come to the terminal, each ended by a key there.
  # Screen 3's lost: screen 4, the credit line, comes to the terminal.
  want=$([ "$window" = 350 ] && echo 2 || echo 1)
  for ((i = 1; i <= want; i++)); do
    term_wait_prompts $i || fail "screen $((i + 2)) did not come to the terminal"
    expect_still_waiting 0.3
    term_press y
  done
  term_wait_end || fail "the program still runs after its display went (640x$window)"
  [ "$(term_status)" = 0 ] || fail "status $(term_status) after the display went (640x$window)"
  expect_terminal_restored
  expect_no_process_left
  expect_no_garbage
  pane | grep -i -E 'X connection|error|broken' && fail "a complaint reached the terminal"
done
echo ok

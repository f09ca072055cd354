#!/usr/bin/env bash
# A window destroyed by another client (xdotool windowclose, as session and window tools do it)
# counts as its close box: it ends one wait, and the next screen shows in a window as usual, a
# new 640x480 one after the 640x350 one, a window like the destroyed one for the credit line.
# The last one destroyed ends the run with status 0, no library complaint in the terminal and
# its settings as before.
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

make_expected_pictures
start_xvfb || fail "no X server"
start_wm || fail "no window manager"
window_run_to_screen destroyed 2
for screen in 2 3; do
  xdotool windowclose "$WINDOW" || fail "screen $screen: xdotool could not destroy the window"
  wait_window_screen $((screen + 1)) ||
    fail "the window of screen $screen destroyed: screen $((screen + 1)) did not show in a window"
  expect_same_screen "$WINDOW" "$WORK/expected-$((screen + 1)).ppm" 16 \
    "the window of screen $screen destroyed" || fail "one destroyed window ended more than one wait"
  echo "the window of screen $screen destroyed: screen $((screen + 1)) shows in a window of its own"
done
xdotool windowclose "$WINDOW" || fail "screen 4: xdotool could not destroy the window"
term_wait_end || fail "the window of screen 4 destroyed: the run did not end"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status), not 0"
wait_no_window || fail "a window is left after the end"
expect_terminal_restored
if pane | grep -i -E 'X Error|BadWindow|Xlib|error|fatal'; then
  fail "a library complaint reached the terminal"
fi
[ "$(term_prompts)" = 0 ] || fail "screens came to the terminal, though the display lived"
echo "the window of screen 4 destroyed: the run ended with status 0"

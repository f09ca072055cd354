#!/usr/bin/env bash
# Keys in quick succession, as a person types them into the window. Two quick presses end two
# waits and no more, also when the second comes while the next screen is set up; the close box
# ends the last wait with status 0. A key held down runs through the remaining screens by its
# auto-repeat, and the program ends with status 0.
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

make_expected_pictures
start_xvfb || fail "no X server"
start_wm || fail "no window manager"

# Runs the program up to its 640x350 window showing screen 2; sets id to the window's id.
runs=0
up_to_screen_2() {
  runs=$((runs + 1))
  window_run_to_screen "quick-$runs" 2
  id=$WINDOW
}

expect_end_with_status_0() {
  term_wait_end || fail "$1 did not end the program"
  [ "$(term_status)" = 0 ] || fail "exit status $(term_status), not 0"
  wait_no_window || fail "a window is left after the end"
  expect_terminal_restored
}

# Two presses 150 ms apart, across the switch from the 640x350 window to the 640x480 one: the
# second comes while screen 3 is set up, is kept, and ends screen 3's wait as soon as it begins.
up_to_screen_2
window_keys "$id" --delay 150 space space
id=$(wait_window 640 480) || fail "two quick keys opened no 640x480 window"
wait_picture "$id" "$WORK/expected-4.ppm" "$WORK/quick.png" 16 ||
  fail "two quick keys did not reach screen 4"
expect_same_screen "$id" "$WORK/expected-4.ppm" 16 "two quick keys" ||
  fail "two quick keys ended more than two waits"
echo "two keys 150 ms apart ended two waits, across the window switch: screen 4 waits"
window_close_box "$id"
expect_end_with_status_0 "the close box on the last screen"
echo "the close box ended the last wait: status 0, no window left"

# Two presses 80 ms apart in the same window end the last two waits.
up_to_screen_2
window_keys "$id" space
wait_window_screen 3 || fail "a key opened no 640x480 window showing screen 3"
id=$WINDOW
window_keys "$id" --delay 80 Return Escape
expect_end_with_status_0 "two keys 80 ms apart on screen 3"
echo "two keys 80 ms apart ended screens 3 and 4: status 0"

# A key held down for 3 s: about 0.6 s to the first repeat, then some 25 repeats a second.
up_to_screen_2
timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool keydown a
sleep 3
xdotool keyup a
expect_end_with_status_0 "a held key"
echo "a held key ran through the remaining screens: status 0"

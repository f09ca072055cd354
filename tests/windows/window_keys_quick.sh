#!/usr/bin/env bash
# Keys in quick succession in the Windows program's windows under Wine, as a person types them:
#   window_keys_quick.sh GLIFOZA_EXE EXPECTED_PICTURE
# two presses 150 ms apart end two waits and no more, also when the second comes while the next
# screen (and its new window) is set up; two presses 80 ms apart in one window end its last two
# waits; a key held down runs through the remaining screens by its auto-repeat, and the run ends
# with status 0.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib/e2e.sh"
source "$here/lib/wine_window.sh"
wine_window_setup "$1" "$2"

make_expected_pictures
start_xvfb || fail "no X server"
start_wm || fail "no window manager"

# The program up to its 640x350 window showing screen 2; sets id to the window's id.
up_to_screen_2() {
  start_program
  console_wait_screen1 60 || fail "the first screen did not reach standard output"
  console_key
  wait_window_screen 2 || fail "screen 2 not shown"
  id=$WINDOW
}

expect_end_with_status_0() {
  wait_program_end 30 || fail "$1 did not end the program"
  local status
  status=$(program_status)
  [ "$status" = 0 ] || fail "exit status $status after $1, not 0"
  wait_no_window || fail "a window is left after the end"
}

# Across the switch from the 640x350 window to the 640x480 one: the second key comes while
# screen 3 is set up, and ends its wait as soon as it begins.
up_to_screen_2
window_keys "$id" --delay 150 space space
id=$(wait_window 640 480) || fail "two quick keys opened no 640x480 window"
wait_picture "$id" "$WORK/expected-4.ppm" "$WORK/quick.png" 16 ||
  fail "two quick keys did not reach screen 4"
expect_same_screen "$id" "$WORK/expected-4.ppm" 16 "two quick keys" ||
  fail "two quick keys ended more than two waits"
echo "two keys 150 ms apart ended two waits, across the window switch: screen 4 waits"
window_keys "$id" space
expect_end_with_status_0 "the last key"

# Two presses 80 ms apart in the same window end its last two waits.
up_to_screen_2
window_key "$id"
wait_window_screen 3 || fail "a key opened no 640x480 window showing screen 3"
window_keys "$WINDOW" --delay 80 Return Escape
expect_end_with_status_0 "two keys 80 ms apart on screen 3"
echo "two keys 80 ms apart ended screens 3 and 4: status 0"

# A key held down: its repeats end the remaining waits.
up_to_screen_2
timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null || true
xdotool keydown a
wait_program_end 30
xdotool keyup a
expect_end_with_status_0 "a held key"
echo "a held key ran through the remaining screens: status 0"

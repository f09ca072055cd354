#!/usr/bin/env bash
# Keys in quick succession, as a person types them into the window. Two quick presses end two
# waits and no more, also when the second comes while the next screen is set up; the close box
# ends the last wait with status 0. A key held down runs through the remaining screens by its
# auto-repeat, and the program ends with status 0.
set -euo pipefail
binary=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/lib/window.sh"

WORK=$(mktemp -d)
cleanup() {
  stop_tmux
  stop_wm
  stop_xvfb
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -d "$WORK/run" ] && { echo "--- pane:" >&2; pane_text >&2 || true; }
  exit 1
}

tool=$(expected_picture_tool "$binary")
for screen in 2 3 4; do "$tool" "$screen" >"$WORK/expected-$screen.ppm"; done

start_xvfb
start_wm

# Runs the program up to its 640x350 window showing screen 2; sets id to the window's id.
up_to_screen_2() {
  start_program_in_tmux "$binary"
  for _ in $(seq 100); do pane_text | grep -q '■' && break; sleep 0.1; done
  tmux_window send-keys -t 0 Space
  id=$(wait_window 640 350) || fail "a key in the terminal opened no 640x350 window"
  wait_picture "$id" "$WORK/expected-2.ppm" "$WORK/screen-2.png" 14 || fail "no screen 2"
}

expect_end_with_status_0() {
  wait_program_end || fail "$1 did not end the program"
  [ "$(cat "$WORK/run/status")" = 0 ] || fail "exit status $(cat "$WORK/run/status"), not 0"
  for _ in $(seq 20); do no_window_left && break; sleep 0.1; done
  no_window_left || fail "a window is left after the end"
  cmp -s "$WORK/run/before" "$WORK/run/after" || fail "terminal settings changed"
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
id=$(wait_window 640 480) || fail "a key opened no 640x480 window"
wait_picture "$id" "$WORK/expected-3.ppm" "$WORK/screen-3.png" 16 || fail "no screen 3"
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

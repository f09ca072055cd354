#!/usr/bin/env bash
# The window's keys as a person uses them: the program in an 80x25 terminal, its windows on a
# private X server with a window manager. A key in the terminal opens the 640x350 window; there
# Shift, Ctrl, Alt, the lock keys, Alt+X, F10, Alt+F4 and mouse clicks step nothing; Alt+Enter
# goes to full screen (the picture scaled, black borders) and back with the picture intact, and
# ends no wait; the close box ends a wait and the window stays; after the last key the window
# is gone, the exit status is 0, the terminal still shows the first screen, its settings as before.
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
start_program_in_tmux "$binary"
for _ in $(seq 100); do pane_text | grep -q '■' && break; sleep 0.1; done
pane_text | head -n 18 >"$WORK/first-screen.txt"
diff -u "$here/expected/first-screen.txt" "$WORK/first-screen.txt" >&2 ||
  fail "the terminal does not show the first screen"

tmux_window send-keys -t 0 Space
id=$(wait_window 640 350) || fail "a key in the terminal opened no 640x350 window"
wait_picture "$id" "$WORK/expected-2.ppm" "$WORK/screen-2.png" 14 || fail "screen 2 not shown"
echo "screen 2: a key in the terminal opened the 640x350 window $id"

# Keys and clicks that give no key code.
for keys in Shift_L Shift_R Control_L Alt_L "Caps_Lock Caps_Lock" "Num_Lock Num_Lock" \
  Scroll_Lock alt+x F10 alt+F4; do
  # shellcheck disable=SC2086
  window_keys "$id" $keys
  expect_same_screen "$id" "$WORK/expected-2.ppm" 14 "$keys" || fail "$keys stepped"
done
xdotool mousemove --window "$id" 200 100 click 1 click 3 click 4
expect_same_screen "$id" "$WORK/expected-2.ppm" 14 "mouse clicks" || fail "a click stepped"
echo "screen 2: Shift, Ctrl, Alt, the lock keys, Alt+X, F10, Alt+F4 and clicks stepped nothing"

# Full screen and back.
window_keys "$id" alt+Return
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$id")"
  [ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 1024 ] && break
  sleep 0.1
done
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 1024 ] ||
  fail "Alt+Enter: the window is ${WIDTH}x$HEIGHT, not the whole 1280x1024 screen"
shown=
for _ in $(seq 25); do
  sleep 0.2
  shoot "$id" "$WORK/full-screen.png" &&
    report=$(same_scaled_picture "$WORK/full-screen.png" "$WORK/expected-2.ppm") && shown=1 && break
done
[ -n "$shown" ] || fail "full screen: ${report:-no screenshot}"
kill -0 "$PROGRAM_PID" || fail "the program ended in full screen"
echo "screen 2: Alt+Enter, full screen with the picture scaled and black borders"

window_keys "$id" alt+Return
id=$(wait_window 640 350) || fail "a second Alt+Enter did not give back the 640x350 window"
wait_picture "$id" "$WORK/expected-2.ppm" "$WORK/back.png" 14 || fail "the picture did not survive"
expect_same_screen "$id" "$WORK/expected-2.ppm" 14 "Alt+Enter twice" || fail "Alt+Enter stepped"
echo "screen 2: Alt+Enter again, back to 640x350 with the picture intact; no wait ended"

# The close box ends a wait like a key, and the window stays.
window_close_box "$id"
id=$(wait_window 640 480) || fail "the close box did not end the wait of screen 2"
wait_picture "$id" "$WORK/expected-3.ppm" "$WORK/screen-3.png" 16 || fail "screen 3 not shown"
expect_same_screen "$id" "$WORK/expected-3.ppm" 16 "the close box" || fail "one close, two steps"
window_close_box "$id"
wait_picture "$id" "$WORK/expected-4.ppm" "$WORK/screen-4.png" 16 ||
  fail "the close box did not end the wait of screen 3"
expect_same_screen "$id" "$WORK/expected-4.ppm" 16 "the close box" || fail "one close, two steps"
echo "screens 3 and 4: the close box ended each wait, the window $id stayed"

# The last key ends the program.
window_keys "$id" space
wait_program_end || fail "the last key did not end the program"
[ "$(cat "$WORK/run/status")" = 0 ] || fail "exit status $(cat "$WORK/run/status"), not 0"
for _ in $(seq 20); do no_window_left && break; sleep 0.1; done
no_window_left || fail "a window is left after the end"
terminal_after_end >"$WORK/last-screen.txt"
head -n 18 "$WORK/last-screen.txt" | diff -u "$here/expected/first-screen.txt" - >&2 ||
  fail "the terminal no longer shows the first screen"
[ -z "$(tail -n +19 "$WORK/last-screen.txt" | tr -d '\n')" ] ||
  fail "something was written to the terminal after the first screen"
cmp -s "$WORK/run/before" "$WORK/run/after" ||
  fail "terminal settings changed: $(cat "$WORK/run/before") -> $(cat "$WORK/run/after")"
echo "end: status 0, no window left, the terminal shows screen 1 with its settings as before"

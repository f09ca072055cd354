#!/usr/bin/env bash
# The window's keys as a person uses them: the program in an 80x25 terminal, its windows on a
# private X server with a window manager. A key in the terminal opens the 640x350 window; there
# Shift, Ctrl, Alt, the lock keys, Alt+X, F10, Alt+F4 and mouse clicks step nothing; Alt+Enter
# goes to full screen (the picture scaled, black borders) and back with the picture intact, and
# ends no wait; the close box ends a wait and the window stays; after the last key the window
# is gone, the exit status is 0, the terminal still shows the first screen, its settings as before.
set -uo pipefail
bin=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib/e2e.sh"

make_expected_pictures
start_xvfb || fail "no X server"
start_wm || fail "no window manager"
term_start keys DISPLAY="$DISPLAY"
term_wait_screen 1 || fail "no chart in the terminal"
pane_text | head -n 18 >"$WORK/first-screen.txt"
diff -u "$here/expected/first-screen.txt" "$WORK/first-screen.txt" >&2 ||
  fail "the terminal does not show the first screen"

term_press Space
wait_window_screen 2 || fail "a key in the terminal opened no 640x350 window showing screen 2"
id=$WINDOW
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
full_screen() {
  eval "$(xdotool getwindowgeometry --shell "$id")"
  [ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 1024 ]
}
wait_until 30 full_screen ||
  fail "Alt+Enter: the window is ${WIDTH}x$HEIGHT, not the whole 1280x1024 screen"
scaled_shown() {
  shoot "$id" "$WORK/full-screen.png" &&
    report=$(same_scaled_picture "$WORK/full-screen.png" "$WORK/expected-2.ppm")
}
report="no screenshot"
wait_until 30 scaled_shown || fail "full screen: $report"
e2e_program_running || fail "the program ended in full screen"
echo "screen 2: Alt+Enter, full screen with the picture scaled and black borders"

window_keys "$id" alt+Return
id=$(wait_window 640 350) || fail "a second Alt+Enter did not give back the 640x350 window"
wait_picture "$id" "$WORK/expected-2.ppm" "$WORK/back.png" 14 || fail "the picture did not survive"
expect_same_screen "$id" "$WORK/expected-2.ppm" 14 "Alt+Enter twice" || fail "Alt+Enter stepped"
echo "screen 2: Alt+Enter again, back to 640x350 with the picture intact; no wait ended"

# The close box ends a wait like a key, and the window stays.
window_close_box "$id"
wait_window_screen 3 || fail "the close box did not end the wait of screen 2"
id=$WINDOW
expect_same_screen "$id" "$WORK/expected-3.ppm" 16 "the close box" || fail "one close, two steps"
window_close_box "$id"
wait_picture "$id" "$WORK/expected-4.ppm" "$WORK/screen-4.png" 16 ||
  fail "the close box did not end the wait of screen 3"
expect_same_screen "$id" "$WORK/expected-4.ppm" 16 "the close box" || fail "one close, two steps"
echo "screens 3 and 4: the close box ended each wait, the window $id stayed"

# The last key ends the program.
window_keys "$id" space
term_wait_end || fail "the last key did not end the program"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status), not 0"
wait_no_window || fail "a window is left after the end"
terminal_after_end >"$WORK/last-screen.txt"
head -n 18 "$WORK/last-screen.txt" | diff -u "$here/expected/first-screen.txt" - >&2 ||
  fail "the terminal no longer shows the first screen"
[ -z "$(tail -n +19 "$WORK/last-screen.txt" | tr -d '\n')" ] ||
  fail "something was written to the terminal after the first screen"
expect_terminal_restored
echo "end: status 0, no window left, the terminal shows screen 1 with its settings as before"

#!/usr/bin/env bash
# The Windows program's windows under Wine, on a private X server with a window manager, held
# pixel for pixel against the pictures the Linux build draws:
#   window_screens.sh GLIFOZA_EXE EXPECTED_PICTURE
# - without a display no window opens and the four screens go to the console, 2524 bytes, as
#   the Linux build writes them;
# - the demonstration through its four screens: the first on standard output (817 bytes), a key
#   opens the 640x350 window captioned glifoza with the 8x14 chart, the grey Up key there replaces
#   it by a new, centred 640x480 window with the 8x16 chart, F1 shows the credit line, the letter
#   A ends the run with status 0; the waiting program uses no processor time;
# - keys by the rules, in a copy named demo.exe (captioned demo): Shift, Ctrl, Alt, Alt+X, F10 and
#   Alt+F4 end no wait; Alt+Enter goes to full screen (scaled by a whole factor, centred on black)
#   and back with the picture intact; the close box ends a wait and the window stays; an arrow
#   key ends one; Ctrl+C in the window is a key, and the run ends with status 0;
# - the session ending (Wine's end-session messages) while a window shows: the window goes, as
#   with a lost display, and the process ends with the session, screen 1 in the console intact.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib/e2e.sh"
source "$here/lib/wine_window.sh"
wine_window_setup "$1" "$2"
exe=$(realpath "$1")

make_expected_pictures

# ---- No display: no window opens, and all four screens go to the console, as on Linux
env -u DISPLAY timeout 60 "$bin" </dev/null >"$WORK/no-display.out" 2>/dev/null ||
  fail "without a display the run ended with status $?"
size=$(stat -c %s "$WORK/no-display.out")
[ "$size" -eq 2524 ] || fail "without a display the console received $size bytes, not 2524"
linux_program=$(dirname "$(expected_picture_tool)")/../glifoza
if [ -x "$linux_program" ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY "$linux_program" </dev/null 2>/dev/null |
    cmp -s - "$WORK/no-display.out" || fail "without a display the bytes differ from Linux's"
fi
echo "no display: no window opened, the four screens went to the console (2524 bytes)"
# That server's desktop has no display: the windows need a server started on the X server.
wineserver -k 2>/dev/null
wineserver -w

start_xvfb || fail "no X server"
start_wm || fail "no window manager"

# ---- The four screens
start_program
console_wait_screen1 60 || fail "the first screen did not reach standard output"
console_key
wait_window_screen 2 || fail "screen 2 not shown"
echo "screen 2: a 640x350 window captioned $CAPTION shows the 8x14 chart"
# A window that waits does nothing: its thread sleeps until a message or a print comes.
before=$(cpu_ticks)
sleep 2
spent=$(($(cpu_ticks) - before))
[ "$spent" -le 1 ] || fail "the waiting program used $spent ticks of processor time in 2 s"
echo "screen 2: the waiting program used $spent ticks of processor time in 2 s"
window_keys "$WINDOW" Up
wait_window_screen 3 || fail "screen 3 not shown"
read -r x y <<<"$(window_position "$WINDOW")"
[ "$x" -eq $(((1280 - 640) / 2)) ] && [ "$y" -eq $(((1024 - 480) / 2)) ] ||
  fail "the 640x480 window stands at $x,$y, not centred on the 1280x1024 display"
windows=$(xdotool search --name "^$CAPTION\$" 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || fail "$windows windows at screen 3: the 640x350 one should have gone"
expect_same_screen "$WINDOW" "$WORK/expected-3.ppm" 16 "Up" || fail "one key, two steps"
echo "screen 3: a new, centred 640x480 window shows the 8x16 chart, the old one gone"
window_keys "$WINDOW" F1
wait_window_screen 4 || fail "screen 4 not shown"
echo "screen 4: the credit line"
window_keys "$WINDOW" a
wait_program_end 30 || fail "the last key did not end the program"
status=$(program_status)
[ "$status" = 0 ] || fail "exit status $status, not 0"
wait_no_window || fail "a window is left after the end"
size=$(stat -c %s "$WORK/console.out")
[ "$size" -eq 817 ] || fail "the console received $size bytes, not the 817 of screen 1"
cp "$WORK/console.out" "$WORK/screen-1.out"
echo "the last key ended the run with status 0; the console kept only screen 1"

# ---- Keys by the rules, in a program named demo.exe
cp "$exe" "$WORK/demo.exe"
for dll in "$(dirname "$exe")"/*.dll; do [ -f "$dll" ] && cp "$dll" "$WORK/"; done
use_program "$WORK/demo.exe"
start_program
console_wait_screen1 60 || fail "demo.exe: the first screen did not reach standard output"
console_key
wait_window_screen 2 || fail "demo.exe: no 640x350 window captioned demo showing screen 2"
id=$WINDOW
echo "demo.exe: the window is captioned demo"
for keys in Shift_L Control_L Alt_L alt+x F10 alt+F4; do
  window_keys "$id" "$keys"
  expect_same_screen "$id" "$WORK/expected-2.ppm" 14 "$keys" || fail "$keys stepped"
done
echo "screen 2: Shift, Ctrl, Alt, Alt+X, F10 and Alt+F4 stepped nothing"

window_keys "$id" alt+Return
full_screen() {
  eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
  [ "${WIDTH:-}" = 1280 ] && [ "${HEIGHT:-}" = 1024 ]
}
wait_until 30 full_screen || fail "Alt+Enter: the window is ${WIDTH:-?}x${HEIGHT:-?}, not 1280x1024"
scaled_shown() {
  shoot "$id" "$WORK/full-screen.png" 2>/dev/null &&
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

window_close_box "$id"
wait_window_screen 3 || fail "the close box did not end the wait of screen 2"
id=$WINDOW
expect_same_screen "$id" "$WORK/expected-3.ppm" 16 "the close box" || fail "one close, two steps"
echo "screen 3: the close box ended the wait of screen 2 (the new window shows)"
window_close_box "$id"
wait_picture "$id" "$WORK/expected-4.ppm" "$WORK/screen-4.png" 16 ||
  fail "the close box did not end the wait of screen 3"
expect_same_screen "$id" "$WORK/expected-4.ppm" 16 "the close box" || fail "one close, two steps"
echo "screen 4: the close box ended the wait of screen 3, the window stayed"
window_keys "$id" ctrl+c
wait_program_end 30 || fail "Ctrl+C in the window did not end the last wait"
status=$(program_status)
[ "$status" = 0 ] || fail "exit status $status after Ctrl+C in the window, not 0"
wait_no_window || fail "a window is left after the end"
echo "screen 4: Ctrl+C in the window is a key: the run ended with status 0"

# ---- The session ends under a window
use_program "$exe"
start_program
console_wait_screen1 60 || fail "the first screen did not reach standard output"
console_key
wait_window_screen 2 || fail "screen 2 not shown"
timeout 30 wineboot --end-session >/dev/null 2>&1 || fail "wineboot could not end the session"
wait_no_window || fail "the window stayed after the session ended"
# The session's end ends the process, as the system does once the window and the console have
# answered it; until then the run may go on in the console. Nothing may hang, and what the
# console had stays as it was.
wait_program_end 30 || fail "the program outlived the session"
cmp -s -n 817 "$WORK/console.out" "$WORK/screen-1.out" ||
  fail "after the session ended the console does not begin with screen 1 as it was"
echo "the session ended: the window went, the run ended (status $(program_status)), screen 1 intact"

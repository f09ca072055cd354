#!/usr/bin/env bash
# The window back end through the public interface, under a private X server: a program of the
# library's own (backends_check.c) opens a 640x480 window that shows "Привет, мир" in colour,
# pixel for pixel the picture it saved; a key sent with xdotool ends its wait with the key's code
# and text, the close box with a close event, the display's end with a lost display event; no
# window is left after the end.
#   backends_window.sh BACKENDS_CHECK
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/../e2e/lib/e2e.sh"

start_xvfb || fail "no X server"
start_wm || fail "no window manager"

# The program outside a terminal, its standard input a pipe this shell holds open.
start_check() {
  local name=$1
  shift
  rm -f "$WORK/keys"
  mkfifo "$WORK/keys"
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$bin" window "$WORK/$name.report" \
    picture "$WORK/$name.png" "$@" <"$WORK/keys" >"$WORK/$name.out" 2>&1 &
  PROGRAM_PID=$!
  e2e_own_program=1
  exec {KEYS_FD}>"$WORK/keys"
}

find_window() {
  local id
  for id in $(xdotool search --name '^glz-backends$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
    if [ "${WIDTH:-}" = 640 ] && [ "${HEIGHT:-}" = 480 ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
no_window() { ! find_window >/dev/null; }

# NAME [ARG...]: the program started, up to its window showing the picture it saved; sets
# WINDOW.
start_waiting() {
  local name=$1
  shift
  start_check "$name" "$@"
  wait_until 30 find_window >/dev/null ||
    fail "$name: no 640x480 window captioned glz-backends: $(cat "$WORK/$name.report" 2>/dev/null)"
  WINDOW=$(find_window)
  wait_until 30 test -s "$WORK/$name.png" || fail "$name: the program saved no picture"
  convert "$WORK/$name.png" -depth 8 ppm:"$WORK/$name.ppm" || fail "$name: unreadable picture"
  wait_picture "$WINDOW" "$WORK/$name.ppm" "$WORK/$name-shot.png" 16 ||
    fail "$name: the window does not show the screen's picture"
}

# NAME REPORT: the run ended with status 0, its wait with REPORT, and no window is left.
expect_end() {
  wait_program_end || fail "$1: the program did not end"
  local status
  status=$(program_status)
  [ "$status" = 0 ] || fail "$1: exit status $status: $(cat "$WORK/$1.out")"
  [ "$(cat "$WORK/$1.report")" = "$2" ] ||
    fail "$1: the wait ended with \"$(cat "$WORK/$1.report")\", not \"$2\""
  wait_until 10 no_window || fail "$1: a window is left after the end"
  exec {KEYS_FD}>&-
}

start_waiting key
expect_still_waiting
window_keys "$WINDOW" x
expect_end key "KEY 120 x"
echo "a 640x480 window showed the picture, pixel for pixel; a key ended its wait with its code and text"

# A key typed while the program changes its whole picture frame after frame, never waiting.
start_check animate-key animate
wait_until 30 find_window >/dev/null || fail "animate-key: no window: $(cat "$WORK/animate-key.report" 2>/dev/null)"
wait_until 30 test -e "$WORK/animate-key.report.animating" || fail "animate-key: no frames"
window_keys "$(find_window)" x
expect_end animate-key "KEY 120 x"
echo "a key typed while every line of the picture kept changing came with its code and text"

start_waiting cyrillic-key
window_keys "$WINDOW" Cyrillic_zhe
expect_end cyrillic-key "KEY 166 ж"
echo "a Cyrillic key came as its code page 866 code and its UTF-8 text"

start_waiting close-box
window_close_box "$WINDOW"
expect_end close-box "CLOSE 0 "
echo "the close box ended the wait with a close event"

start_check wake wake
wait_program_end || fail "wake: glz_wake from another thread did not end the wait"
[ "$(cat "$WORK/wake.report")" = "WAKE 0 " ] || fail "wake: the wait ended with \"$(cat "$WORK/wake.report")\""
wait_until 10 no_window || fail "wake: a window is left after the end"
echo "glz_wake from another thread ended the window's wait"

# Another thread of the program closes the screen while the main thread waits in its window: the
# wait ends, saying the screen was closed, and the window goes; the close does not deadlock.
main_thread_waits() { grep -qE 'poll|select|futex' "/proc/$PROGRAM_PID/task/$PROGRAM_PID/wchan" 2>/dev/null; }
start_waiting close-from-thread close-from-thread
wait_until 30 main_thread_waits || fail "close-from-thread: the main thread is not in its wait"
touch "$WORK/close-from-thread.report.close"
expect_end close-from-thread "CLOSED no input can come"
echo "a close from another thread ended the window's wait with GLZ_ERROR_NO_INPUT, the window gone"

# The X server goes away under the waiting window: the wait ends with a lost display.
start_waiting display-lost
stop_xvfb
wait_program_end || fail "display-lost: the program did not end after its display went"
[ "$(cat "$WORK/display-lost.report")" = "DISPLAY_LOST 0 " ] ||
  fail "display-lost: the wait ended with \"$(cat "$WORK/display-lost.report")\""
echo "a display that went ended the wait with a lost display event"

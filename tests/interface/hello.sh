#!/usr/bin/env bash
# The first program of the README (examples/hello.c), as a new user builds it against the build
# tree: 20 lines or fewer, one include folder and one library. It runs headless, in the terminal
# (the greeting in UTF-8, a key ends it, the terminal as before) and in a window (640x480, the
# greeting in colour as examples/expected/hello.png shows it, a key ends it).
#   hello.sh CC INCLUDE_DIR LIBRARY_DIR HELLO_SOURCE EXPECTED_PNG
set -uo pipefail
cc=$1 include=$2 libdir=$3 source=$4 expected=$5
source "$(dirname "$0")/../e2e/lib/e2e.sh"

lines=$(wc -l <"$source")
[ "$lines" -le 20 ] || fail "$(basename "$source") has $lines lines, more than 20"
bin=$WORK/hello
"$cc" "$source" -I"$include" -L"$libdir" -lglifoza -o "$bin" || fail "hello does not build"
export LD_LIBRARY_PATH=$libdir
echo "$(basename "$source"): $lines lines, built with -I$include -lglifoza"

GLIFOZA_BACKEND=headless run_without_display "$bin" </dev/null >"$WORK/headless.out" 2>&1 ||
  fail "headless: status $?: $(cat "$WORK/headless.out")"
[ ! -s "$WORK/headless.out" ] || fail "headless: it printed $(cat "$WORK/headless.out")"
echo "headless: ends at once (no key can come) with status 0"

greeting_shown() { term_received | grep -q 'Привет, мир! Hello, world!'; }
term_start terminal LD_LIBRARY_PATH="$libdir"
wait_until 30 greeting_shown || fail "the greeting did not come to the terminal"
term_finished && fail "it ended before its key (status $(term_status))"
term_press Space
term_wait_end || fail "a key did not end it"
[ "$(term_status)" = 0 ] || fail "in the terminal: status $(term_status)"
expect_terminal_restored
echo "terminal: the greeting, a key ends it with status 0, the terminal as before"

start_xvfb || fail "no X server"
start_wm || fail "no window manager"
convert "$expected" -depth 8 ppm:"$WORK/expected.ppm" || fail "no expected picture $expected"
start_program
hello_window() {
  local id
  for id in $(xdotool search --name '^hello$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
    [ "${WIDTH:-}" = 640 ] && [ "${HEIGHT:-}" = 480 ] && { echo "$id"; return 0; }
  done
  return 1
}
wait_until 30 hello_window >/dev/null || fail "no 640x480 window captioned hello"
id=$(hello_window)
wait_picture "$id" "$WORK/expected.ppm" "$WORK/shot.png" 16 ||
  fail "the window does not show examples/expected/hello.png"
window_keys "$id" Return
wait_program_end || fail "a key in the window did not end it"
status=$(program_status)
[ "$status" = 0 ] || fail "in the window: status $status: $(cat "$WORK/stderr.out")"
echo "window: 640x480, the greeting in colour as expected, a key ends it with status 0"

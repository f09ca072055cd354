#!/usr/bin/env bash
# Keys of the Windows console as ReadConsoleInputA gives them, in Wine's own console window
# (wineconsole) on a private X server, sent with xdotool: each key one code by the PC's rules
# (letters, Enter, Esc, the cursor and editing keys, function keys, with Shift, Ctrl and Alt), and
# a modifier alone none.
#   console_keys.sh KEYLOG_EXE LINUX_BUILD
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib/e2e.sh"
source "$here/lib/wine_window.sh"
wine_window_setup "$1" "$2/tests/expected_picture"
exe=$(realpath "$1")
# The library beside the program, as a user puts it.
cp "$(dirname "$exe")/../../glifoza.dll" "$WORK/" 2>/dev/null ||
  cp "$(dirname "$exe")/glifoza.dll" "$WORK/" 2>/dev/null
cp "$exe" "$WORK/keylog.exe"
start_xvfb || fail "no X server"
start_wm || fail "no window manager"
log=$WORK/keys.log
: >"$log"
wine wineconsole "$WORK/keylog.exe" "Z:${log//\//\\}" >"$WORK/wineconsole.out" 2>&1 &
console_pid=$!
e2e_on_exit "kill $console_pid"
console_window() { xdotool search --name 'keylog\.exe' 2>/dev/null | head -n 1; }
console_shown() { [ -n "$(console_window)" ]; }
wait_until 60 console_shown || fail "no console window: $(head -c 600 "$WORK/wineconsole.out")"
id=$(console_window)
xdotool windowactivate --sync "$id" >/dev/null 2>&1

# xdotool key: the PC key code (255 + 256 x the second byte for a key that types nothing)
cases=(
  "a 97" "Return 13" "Escape 27" "1 49"
  "Up $((255 + 256 * 72))" "Down $((255 + 256 * 80))" "Left $((255 + 256 * 75))"
  "Right $((255 + 256 * 77))" "Home $((255 + 256 * 71))" "End $((255 + 256 * 79))"
  "Prior $((255 + 256 * 73))" "Next $((255 + 256 * 81))" "Insert $((255 + 256 * 82))"
  "Delete $((255 + 256 * 83))" "F1 $((255 + 256 * 59))" "F10 $((255 + 256 * 68))"
  "F12 $((255 + 256 * 134))" "shift+F1 $((255 + 256 * 84))" "ctrl+Left $((255 + 256 * 115))"
  "alt+x $((255 + 256 * 45))" "shift+a 65" "ctrl+a 1"
)
# The program writes text lines the Windows way, CR LF.
line() { sed -n "${1}p" "$log" | tr -d '\r'; }
lines() { wc -l <"$log"; }
has_lines() { [ "$(lines)" -ge "$1" ]; }
n=0
failures=0
for entry in "${cases[@]}"; do
  key=${entry% *} want=${entry##* }
  xdotool key --window "$id" "$key"
  n=$((n + 1))
  wait_until 20 has_lines "$n" || fail "$key gave no key"
  got=$(line "$n")
  [ "$got" = "$want" ] || { echo "FAIL: $key gave $got, not $want"; failures=$((failures + 1)); }
done
# A modifier alone is no key: the next line is the letter after it.
xdotool key --window "$id" Shift_L Control_L Alt_L b
n=$((n + 1))
wait_until 20 has_lines "$n" || fail "b gave no key"
[ "$(line "$n")" = 98 ] || fail "a modifier alone gave a key: $(tail -n 2 "$log" | tr -d '\r')"
xdotool key --window "$id" q
wait_until 30 eval "! kill -0 $console_pid 2>/dev/null" || fail "the program did not end on q"
[ "$failures" = 0 ] || fail "$failures keys gave other codes"
echo "console keys: $((${#cases[@]} + 1)) passed, 0 failed"

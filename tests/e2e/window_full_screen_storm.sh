#!/usr/bin/env bash
# Alt+Enter pressed far faster than a person can, with no window manager (where each switch of
# the window's form can hold it for a tenth of a second while SDL waits for one): 200 presses in
# a burst, then a key. The presses are taken together (an even number of them leaves the window
# as it was), and the key shows the next screen at once instead of after 200 switches one by
# one (20 s). The bound below is no speed goal: a key that shows its screen within a few seconds
# waited behind no queue of switches; one that waits behind them takes twenty.
set -uo pipefail
bin=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib/e2e.sh"

presses=200
bound=5  # seconds

make_expected_pictures
start_xvfb || fail "no X server"
term_start storm DISPLAY="$DISPLAY"
term_key_on 1 Space
wait_window_screen 2 || fail "a key in the terminal opened no 640x350 window showing screen 2"
id=$WINDOW

keys=()
for ((i = 0; i < presses; i++)); do keys+=(alt+Return); done
window_keys "$id" --delay 2 "${keys[@]}"
xdotool key space
start=$(date +%s%N)
screen3() {
  e2e_program_running || return 0
  local w
  w=$(e2e_find_window 640 480) && shoot "$w" "$WORK/storm.png" 2>/dev/null &&
    same_picture "$WORK/storm.png" "$WORK/expected-3.ppm" 16 >/dev/null
}
wait_until 60 screen3
elapsed=$((($(date +%s%N) - start) / 1000000))  # ms
e2e_program_running || fail "the program ended during the presses"
screen3 || fail "no screen 3 in a 640x480 window a minute after the key that follows $presses Alt+Enter"
echo "after $presses Alt+Enter presses, the next key showed screen 3 in $elapsed ms"
((elapsed < bound * 1000)) ||
  fail "the key waited $elapsed ms behind the Alt+Enter presses (more than $bound s)"

# The window answers keys as before: the last screen, and the end.
id=$(e2e_find_window 640 480)
window_key "$id"
wait_picture "$id" "$WORK/expected-4.ppm" "$WORK/screen-4.png" 16 || fail "no screen 4"
window_key "$id"
term_wait_end || fail "the last key did not end the program"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status), not 0"
echo "the window went on to screen 4 and the end, status 0"

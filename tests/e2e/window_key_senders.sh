#!/usr/bin/env bash
# One key press ends one wait, however it reaches the window: through XTEST into the focused
# window; with `xdotool key --window`, which sends each event by XTEST while the window has the
# focus and by XSendEvent once it has not (so its release comes after the window that ended its
# wait is replaced); as synthetic events sent to the window, as on-screen keyboards send them;
# and a key held down while the window is replaced. For each, screens 2, 3 and 4 end one by one,
# the run ends with status 0, the terminal's settings are as before and no key is left down in
# the X server (a key left down repeats into whatever window has the focus next).
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

make_expected_pictures
start_xvfb || fail "no X server"
start_wm || fail "no window manager"
# A held key repeats only after 10 s here: the held key below ends its wait by its press alone.
xset r rate 10000 1

xtest_key() { window_keys "$1" space; }
window_id_key() { xdotool key --window "$1" space 2>/dev/null; }
synthetic_key() { python3 "$e2e_lib/x11.py" sendkey "$1" space; }
held_key() {
  timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool keydown space
}
release_held_key() { xdotool keyup space; }

# SENDER [RELEASE]: the run from screen 2 to the end, one key by SENDER a screen; RELEASE (if
# given) once the next screen shows.
one_key_per_screen() {
  local sender=$1 release=${2:-} screen cell=(0 0 14 16 16) down
  window_run_to_screen "$sender" 2
  for screen in 2 3; do
    "$sender" "$WINDOW"
    if [ "$screen" = 2 ]; then
      wait_window_screen 3 || fail "$sender: the key on screen 2 did not show screen 3"
    else
      wait_picture "$WINDOW" "$WORK/expected-4.ppm" "$WORK/$sender-4.png" 16 ||
        fail "$sender: the key on screen 3 did not show screen 4"
    fi
    expect_same_screen "$WINDOW" "$WORK/expected-$((screen + 1)).ppm" "${cell[screen + 1]}" \
      "$sender's key on screen $screen" || fail "$sender: one key ended more than one wait"
    [ -n "$release" ] && "$release"
  done
  "$sender" "$WINDOW"
  term_wait_end || fail "$sender: the key on screen 4 did not end the program"
  [ -n "$release" ] && "$release"
  [ "$(term_status)" = 0 ] || fail "$sender: exit status $(term_status), not 0"
  expect_terminal_restored
  down=$(python3 "$e2e_lib/x11.py" keysdown)
  [ -z "$down" ] || fail "$sender: keys left down in the X server: $down"
  echo "$sender: one key a screen, status 0, no key left down"
}

one_key_per_screen xtest_key
one_key_per_screen window_id_key
one_key_per_screen synthetic_key
one_key_per_screen held_key release_held_key

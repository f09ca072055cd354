#!/usr/bin/env bash
# A program that uses SDL itself and links libglifoza (sdl_beside.c): its SDL calls reach the real
# SDL, with SDL's dummy video driver and no display beside a headless glifoza screen, and with a
# private X server beside a glifoza window, which shows its picture and takes a key while the
# program's own window lives; after glz_close the program's SDL and its window are as it left
# them.
#   sdl_beside.sh SDL_BESIDE
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/../e2e/lib/e2e.sh"

run_without_display env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" headless \
  >"$WORK/headless.out" 2>&1 || fail "beside a headless screen: $(grep -v '^ok' "$WORK/headless.out")"
grep -q 'video driver dummy' "$WORK/headless.out" || fail "SDL did not take the dummy driver"
echo "headless: $(grep -c '^ok' "$WORK/headless.out") checks held, SDL's own dummy driver beside glifoza"

start_xvfb || fail "no X server"
start_wm || fail "no window manager"
mkfifo "$WORK/keys"
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$bin" window "$WORK/picture.png" \
  <"$WORK/keys" >"$WORK/window.out" 2>&1 &
PROGRAM_PID=$!
e2e_own_program=1
exec {keys}>"$WORK/keys"

find_window() {
  local id
  for id in $(xdotool search --name '^glz-beside$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
    [ "${WIDTH:-}" = 640 ] && [ "${HEIGHT:-}" = 480 ] && { echo "$id"; return 0; }
  done
  return 1
}
wait_until 30 find_window >/dev/null || fail "no glifoza window: $(cat "$WORK/window.out")"
id=$(find_window)
wait_until 30 test -s "$WORK/picture.png" || fail "no picture saved"
convert "$WORK/picture.png" -depth 8 ppm:"$WORK/picture.ppm"
wait_picture "$id" "$WORK/picture.ppm" "$WORK/shot.png" 16 ||
  fail "the glifoza window does not show its picture"
# The program's own window may take the focus back under a busy machine before the key is typed:
# the key is typed again into the glifoza window until its wait ends.
for attempt in 1 2 3 4 5; do
  window_keys "$id" x
  wait_program_end 10 && break
done
e2e_program_running && fail "the key did not end the wait"
status=$(program_status)
[ "$status" = 0 ] || fail "beside a glifoza window (status $status): $(grep -v '^ok' "$WORK/window.out")"
grep -q 'video driver x11' "$WORK/window.out" || fail "SDL did not take the X11 driver: $(cat "$WORK/window.out")"
echo "window: $(grep -c '^ok' "$WORK/window.out") checks held, a glifoza window beside the program's own"

#!/usr/bin/env bash
# The real program under a private X server: screen 2 is a 640x350 window captioned glifoza
# showing the chart in the 8x14 glyphs, a key replaces it by a centred 640x480 window with the
# 8x16 chart, the next key shows the credit screen, and the last key ends the program with
# status 0. Every picture is compared pixel for pixel with one drawn from the glyph sets.
set -euo pipefail
binary=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/lib/window.sh"

WORK=$(mktemp -d)
cleanup() {
  [ -n "${PROGRAM_PID:-}" ] && kill "$PROGRAM_PID" 2>/dev/null || true
  stop_xvfb
  rm -rf "$WORK"
}
trap cleanup EXIT

tool=$(expected_picture_tool "$binary")
for screen in 2 3 4; do "$tool" "$screen" >"$WORK/expected-$screen.ppm"; done

start_xvfb
start_program "$binary"
console_key

id=$(wait_window 640 350)
wait_picture "$id" "$WORK/expected-2.ppm" "$WORK/screen-2.png" 14
echo "screen 2: 640x350 window $id shows the 8x14 chart"

window_key "$id"
id=$(wait_window 640 480)
read -r x y <<<"$(window_position "$id")"
if [ "$x" -ne $(((1280 - 640) / 2)) ] || [ "$y" -ne $(((1024 - 480) / 2)) ]; then
  echo "the 640x480 window stands at $x,$y, not centred on the 1280x1024 display" >&2
  exit 1
fi
wait_picture "$id" "$WORK/expected-3.ppm" "$WORK/screen-3.png" 16
echo "screen 3: centred 640x480 window $id shows the 8x16 chart"

window_key "$id"
wait_picture "$id" "$WORK/expected-4.ppm" "$WORK/screen-4.png" 16
echo "screen 4: the credit line on the cleared screen"

window_key "$id"
for _ in $(seq 100); do
  kill -0 "$PROGRAM_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$PROGRAM_PID" 2>/dev/null; then
  echo "the program did not end after the last key" >&2
  exit 1
fi
status=0
wait "$PROGRAM_PID" || status=$?
PROGRAM_PID=
[ "$status" -eq 0 ] || { echo "exit status $status, not 0" >&2; exit 1; }
# Everything after the first screen went to the window: the console got only the title and chart.
size=$(stat -c %s "$WORK/console.out")
[ "$size" -eq 817 ] || { echo "the console received $size bytes, not the 817 of screen 1" >&2; exit 1; }
echo "ended with status 0; the console kept only screen 1"

#!/usr/bin/env bash
# Runs the program under a private X server and saves one screenshot of each graphics screen:
# docs/screen-2.png (640x350 chart), docs/screen-3.png (640x480 chart), docs/screen-4.png
# (credit line); and docs/screen-1.png, the terminal's first screen drawn in the 8x16 glyphs.
# Usage: scripts/screenshots.sh [build directory]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
bin=$build/glifoza
source "$root/tests/e2e/lib/e2e.sh"

make_expected_pictures
mkdir -p "$root/docs"

start_xvfb
start_program
console_wait_screen1
console_key
id=$(wait_window 640 350)
wait_picture "$id" "$WORK/expected-2.ppm" "$root/docs/screen-2.png" 14
window_key "$id"
id=$(wait_window 640 480)
wait_picture "$id" "$WORK/expected-3.ppm" "$root/docs/screen-3.png" 16
window_key "$id"
wait_picture "$id" "$WORK/expected-4.ppm" "$root/docs/screen-4.png" 16
window_key "$id"
wait_program_end || true
program_status >/dev/null
PROGRAM_PID=
# Without the time of taking them, the same screens give the same files.
for n in 2 3 4; do
  convert "$root/docs/screen-$n.png" -define png:exclude-chunks=date,time "$root/docs/screen-$n.png"
done
# The terminal's first screen, as the web page draws it: the text in the 8x16 glyphs.
"$(expected_picture_tool "$bin")" 1 <"$root/tests/e2e/expected/first-screen.txt" |
  convert ppm:- -define png:exclude-chunks=date,time "$root/docs/screen-1.png"
echo "saved docs/screen-1.png, docs/screen-2.png, docs/screen-3.png, docs/screen-4.png"

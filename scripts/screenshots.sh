#!/usr/bin/env bash
# Runs the program under a private X server and saves one screenshot of each graphics screen:
# docs/screen-2.png (640x350 chart), docs/screen-3.png (640x480 chart), docs/screen-4.png
# (credit line). Usage: scripts/screenshots.sh [build directory]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
binary=$build/glifoza
source "$root/tests/e2e/lib/window.sh"

WORK=$(mktemp -d)
cleanup() {
  [ -n "${PROGRAM_PID:-}" ] && kill "$PROGRAM_PID" 2>/dev/null || true
  stop_xvfb
  rm -rf "$WORK"
}
trap cleanup EXIT

tool=$(expected_picture_tool "$binary")
for screen in 2 3 4; do "$tool" "$screen" >"$WORK/expected-$screen.ppm"; done
mkdir -p "$root/docs"

start_xvfb
start_program "$binary"
console_key
id=$(wait_window 640 350)
wait_picture "$id" "$WORK/expected-2.ppm" "$root/docs/screen-2.png" 14
window_key "$id"
id=$(wait_window 640 480)
wait_picture "$id" "$WORK/expected-3.ppm" "$root/docs/screen-3.png" 16
window_key "$id"
wait_picture "$id" "$WORK/expected-4.ppm" "$root/docs/screen-4.png" 16
window_key "$id"
wait "$PROGRAM_PID" || true
PROGRAM_PID=
echo "saved docs/screen-2.png, docs/screen-3.png, docs/screen-4.png"

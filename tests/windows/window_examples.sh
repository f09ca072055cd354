#!/usr/bin/env bash
# The examples of the Windows build in their windows under Wine, on a private X server with a
# window manager: each window, captioned by the program's name, shows pixel for pixel the picture
# the examples show on Linux (examples/expected/), and keys typed into it do as there.
#   window_examples.sh EXAMPLES_DIR DLL_DIR EXPECTED_PICTURE
# EXAMPLES_DIR holds hello.exe, drawing.exe and viewer.exe (hello_cpp.exe where C++ is built);
# DLL_DIR glifoza.dll, which they load.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib/e2e.sh"
source "$here/lib/wine_window.sh"
examples=$(realpath "$1")
wine_window_setup "$examples/hello.exe" "$3"
# Wine's drive Z: is the root of the file system. (Asking winepath would start the prefix's
# server before the X server is there, and its desktop would have no display.)
dlls=$(realpath "$2")
export WINEPATH="Z:${dlls//\//\\}"
expected=$here/../../examples/expected
start_xvfb || fail "no X server"
start_wm || fail "no window manager"

same_as() {  # WINDOW EXPECTED-NAME: the window's picture is examples/expected/EXPECTED-NAME.png
  shoot "$1" "$WORK/shot.png" 2>/dev/null &&
    [ "$(compare -metric AE "$WORK/shot.png" "$expected/$2.png" null: 2>&1)" = 0 ]
}
wait_same_as() {  # WINDOW EXPECTED-NAME
  wait_until 30 same_as "$1" "$2" ||
    fail "$CAPTION: the window does not show $2.png ($(compare -metric AE "$WORK/shot.png" \
      "$expected/$2.png" null: 2>&1) pixels differ)"
}
ended_well() {
  wait_program_end 30 || fail "$CAPTION: the key did not end it"
  local status
  status=$(program_status)
  [ "$status" = 0 ] || fail "$CAPTION: exit status $status, not 0"
  wait_no_window || fail "$CAPTION: a window is left after the end"
}

for name in hello hello_cpp drawing; do
  [ -f "$examples/$name.exe" ] || continue
  use_program "$examples/$name.exe"
  start_program
  id=$(wait_window 640 480) || fail "$name: no 640x480 window captioned $name"
  wait_same_as "$id" "$name"
  window_key "$id"
  ended_well
  echo "$name: its window showed its picture, a key ended it with status 0"
done

# The viewer over a text of three pages, in a window captioned with the file's name: Page Down
# twice, Page Up, Esc.
sample=$(realpath "$here/../../examples/sample.txt")
use_program "$examples/viewer.exe" "$sample"
CAPTION=$sample  # the viewer names its window after the file
start_program
id=$(wait_window 640 480) || fail "viewer: no 640x480 window captioned $sample"
wait_same_as "$id" viewer-page-1
for step in "Next viewer-page-2" "Next viewer-page-3" "Prior viewer-page-2"; do
  read -r key page <<<"$step"
  window_keys "$id" "$key"
  wait_same_as "$id" "$page"
done
window_keys "$id" Escape
ended_well
echo "viewer: Page Down, Page Down and Page Up turned the pages, Esc ended it with status 0"

# The window tests of the Windows build: a program of the cross build under Wine, its windows on a
# private X server, held against what the Linux build draws. Sourced by the scripts beside it,
# after tests/e2e/lib/e2e.sh, whose helpers it points at the Windows program:
#   wine_window_setup EXE EXPECTED_PICTURE
#       EXE a program of the Windows build; EXPECTED_PICTURE the Linux build's
#       tests/expected_picture, which draws the pictures screens 2-4 must show. Makes the Wine
#       prefix of this script (a copy of GLIFOZA_WINE_PREFIX, the one the run made once, or a
#       fresh one), and sets bin to a wrapper that runs EXE under Wine, so that start_program and
#       term_start run it, and CAPTION to the window caption EXE gives.
#   use_program EXE [ARG...]   another program (an example, a renamed copy) for the next start,
#                              with its arguments
# The Wine server of the prefix ends with the script; each script has its own prefix, so its
# desktop is on its own X server whatever else runs.

wine_window_setup() {
  local exe=$1
  wine_expected_picture=$(realpath "$2")
  [ -x "$wine_expected_picture" ] || fail "no expected picture tool at $2"
  export WINEPREFIX=$WORK/wine-prefix WINEDEBUG=-all
  # No desktop entries in the home folder, no sound drivers reporting the missing device.
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe,winealsa.drv,winepulse.drv,wineoss.drv=d}
  if [ -n "${GLIFOZA_WINE_PREFIX:-}" ] && [ -d "$GLIFOZA_WINE_PREFIX" ]; then
    cp -a "$GLIFOZA_WINE_PREFIX" "$WINEPREFIX" || fail "could not copy the Wine prefix"
  else
    env -u DISPLAY wineboot -i >/dev/null 2>&1 || fail "wineboot could not make a Wine prefix"
  fi
  # The server that made the prefix has a desktop without a display: the program needs one of
  # its own, started on the X server.
  wineserver -k 2>/dev/null
  wineserver -w
  e2e_on_exit "wineserver -k"
  use_program "$exe"
}

use_program() {
  local exe
  exe=$(realpath "$1")
  shift
  [ -f "$exe" ] || fail "no program $exe"
  CAPTION=$(basename "$exe")
  CAPTION=${CAPTION%.*}
  bin=$WORK/run-$CAPTION
  printf '#!/usr/bin/env bash\nexec wine %q%s "$@"\n' "$exe" "$(printf ' %q' "$@")" >"$bin"
  chmod +x "$bin"
}

# The pictures come from the Linux build's tool, not from one beside the Windows program.
expected_picture_tool() { echo "$wine_expected_picture"; }


#!/usr/bin/env bash
# The Windows build's tests under Wine: builds build-windows/ with the cross compiler (the
# program, the DLL, the libraries, the examples, the tests), makes a fresh Wine prefix inside it
# (once for the run: its first start takes seconds), and runs the build's ctest there: the unit
# and thread tests, the exports, and the end-to-end tests of the program in tmux against the Linux
# build's output.
#   scripts/test-windows.sh [LINUX_BUILD [WINDOWS_BUILD]]
set -uo pipefail
cd "$(dirname "$0")/.."
linux_build=$(realpath -m "${1:-build}")
dir=${2:-build-windows}
jobs=${JOBS:-$(nproc)}
for tool in x86_64-w64-mingw32-g++-posix wine wineboot; do
  command -v "$tool" >/dev/null ||
    { echo "windows: $tool is missing (scripts/install-deps.sh windows)"; exit 1; }
done
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=ON -DGLIFOZA_LINUX_BUILD="$linux_build" >"$dir.log" 2>&1 &&
  cmake --build "$dir" -j "$jobs" >>"$dir.log" 2>&1 || { tail -n 40 "$dir.log"; exit 1; }

# Wine's own files for this run, inside the build folder; its server ends with the run.
export WINEPREFIX=$(realpath "$dir")/wine-prefix WINEDEBUG=-all WINEARCH=win64
# No desktop entries in the home folder; no sound device (Wine's audio drivers would report the
# missing one on standard error). The tests' own environment says the same (tests/windows).
export WINEDLLOVERRIDES="winemenubuilder.exe,winealsa.drv,winepulse.drv,wineoss.drv=d"
rm -rf "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null; true' EXIT
started=$(date +%s)
wineboot -i >/dev/null 2>&1 || { echo "windows: wineboot could not make the prefix"; exit 1; }
# The end-to-end scripts copy it for a server and desktop of their own: it is left quiet first.
wineserver -w
export GLIFOZA_WINE_PREFIX=$WINEPREFIX
echo "windows: fresh Wine prefix in $(( $(date +%s) - started )) s"
(cd "$dir" && ctest --output-on-failure -j "$jobs")

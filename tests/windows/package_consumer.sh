#!/usr/bin/env bash
# The Windows package as a user gets it: make windows-package's zip holds what the README lists,
# and unpacked anywhere it builds a C program with x86_64-w64-mingw32-gcc through glifoza.pc
# (PKG_CONFIG_PATH, with and without --define-prefix; the DLL and the static library) and through
# the CMake package with the toolchain file it carries; each program runs under Wine (headless),
# and the packaged demonstration writes the Linux build's bytes.
#   package_consumer.sh WINDOWS_BUILD LINUX_BUILD
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
source "$here/../e2e/lib/e2e.sh"
source "$here/lib/wine_window.sh"
build=$(realpath "$1")
linux_build=$(realpath "$2")
wine_window_setup "$build/glifoza.exe" "$linux_build/tests/expected_picture"
unset DISPLAY
export GLIFOZA_BACKEND=headless

zip=$(bash "$source_dir/packaging/build-windows-zip.sh" "$build" "$linux_build" "$WORK/out") ||
  fail "the package was not made"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(basename "$zip")" = "glifoza-$version-win64.zip" ] || fail "the package is named $(basename "$zip")"
listing=$(unzip -Z1 "$zip")
name=glifoza-$version-win64
for entry in bin/glifoza.exe bin/glifoza.dll lib/libglifoza.dll.a lib/libglifoza.a \
    include/glifoza/glifoza.h include/glifoza/glifoza.hpp lib/pkgconfig/glifoza.pc \
    lib/cmake/glifoza/glifozaConfig.cmake lib/cmake/glifoza/mingw-w64.cmake \
    python/glifoza/__init__.py README.txt; do
  grep -qx "$name/$entry" <<<"$listing" || fail "the package lacks $entry"
done
if ls "$linux_build"/fonts/*.ttf >/dev/null 2>&1; then
  grep -q "^$name/fonts/glifoza-8x16.ttf$" <<<"$listing" || fail "the package lacks the fonts"
  grep -q "^$name/fonts/glifoza-8x16.otb$" <<<"$listing" || fail "the package lacks the bitmap fonts"
fi

# Unpacked somewhere else than it was made, under another name.
mkdir -p "$WORK/elsewhere"
(cd "$WORK/elsewhere" && unzip -q "$zip" && mv "$name" moved) || fail "the package does not unpack"
root=$WORK/elsewhere/moved
export PKG_CONFIG_PATH=$root/lib/pkgconfig
run_headless() {  # EXE: runs to its end with status 0 under Wine, no display and no key
  local rc
  timeout 60 wine "$1" </dev/null >"$WORK/run.out" 2>"$WORK/run.err"; rc=$?
  [ $rc = 0 ] || fail "$(basename "$1"): status $rc: $(head -c 300 "$WORK/run.err")"
}
for define in "" --define-prefix; do
  mkdir -p "$WORK/pc$define"
  # shellcheck disable=SC2046
  x86_64-w64-mingw32-gcc -std=c99 -Wall -Werror -o "$WORK/pc$define/hello.exe" \
    "$source_dir/examples/hello.c" $(pkg-config $define --cflags --libs glifoza) ||
    fail "hello.c did not build through glifoza.pc ${define:-(its own prefix)}"
  cp "$root/bin/glifoza.dll" "$WORK/pc$define/"
  run_headless "$WORK/pc$define/hello.exe"
done
imports() { x86_64-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/ {print $3}'; }
grep -qx glifoza.dll <<<"$(imports "$WORK/pc/hello.exe")" ||
  fail "the program built through glifoza.pc does not use glifoza.dll"
# The static library: the program carries the library (and its zlib) and needs no DLL of it.
mkdir -p "$WORK/static"
# shellcheck disable=SC2046
x86_64-w64-mingw32-gcc -std=c99 -static -o "$WORK/static/hello.exe" "$source_dir/examples/hello.c" \
  $(pkg-config --define-prefix --static --cflags --libs glifoza) ||
  fail "hello.c did not build against libglifoza.a"
! grep -qix glifoza.dll <<<"$(imports "$WORK/static/hello.exe")" ||
  fail "the static program still imports glifoza.dll"
run_headless "$WORK/static/hello.exe"

# The CMake package with the toolchain file it carries: the examples as a user builds them.
cmake -S "$source_dir/examples" -B "$WORK/cmake" -DCMAKE_TOOLCHAIN_FILE="$root/lib/cmake/glifoza/mingw-w64.cmake" \
  -DCMAKE_PREFIX_PATH="$root" -DCMAKE_BUILD_TYPE=Release >"$WORK/cmake.log" 2>&1 &&
  cmake --build "$WORK/cmake" -j 2 >>"$WORK/cmake.log" 2>&1 ||
  fail "the examples did not build with the CMake package: $(tail -n 20 "$WORK/cmake.log")"
cp "$root/bin/glifoza.dll" "$WORK/cmake/"
for example in hello drawing; do run_headless "$WORK/cmake/$example.exe"; done
[ -f "$WORK/cmake/viewer.exe" ] || fail "the viewer example was not built"

# The packaged program, redirected: the Linux build's bytes.
unset GLIFOZA_BACKEND
timeout 60 wine "$root/bin/glifoza.exe" </dev/null >"$WORK/demo.out" 2>/dev/null ||
  fail "the packaged glifoza.exe failed"
cmp -s "$here/../e2e/expected/redirected-output.bin" "$WORK/demo.out" ||
  fail "the packaged glifoza.exe wrote other bytes"
echo PASS

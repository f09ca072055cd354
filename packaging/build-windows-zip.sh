#!/usr/bin/env bash
# The Windows package: glifoza-<version>-win64.zip, from the cross build's install and the fonts
# of a Linux build (the fonts are made by the host's tools; without them the zip has none).
#   packaging/build-windows-zip.sh WINDOWS_BUILD [LINUX_BUILD [OUT_DIR]]
# The zip unpacks to one folder, glifoza-<version>-win64/, that works wherever it is put: the
# CMake package and glifoza.pc find the rest of the folder from where they lie.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
linux_build=$(realpath -m "${2:-$source_dir/build}")
out=$(realpath -m "${3:-$build}")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "build-windows-zip.sh: $build is no configured build" >&2; exit 1; }
[ -f "$build/glifoza.dll" ] || { echo "build-windows-zip.sh: $build has no glifoza.dll (make windows)" >&2; exit 1; }
command -v zip >/dev/null || { echo "build-windows-zip.sh: zip is missing (scripts/install-deps.sh windows)" >&2; exit 1; }
name=glifoza-$version-win64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root=$stage/$name

for component in program library development python; do
  cmake --install "$build" --prefix "$root" --component "$component" >/dev/null
done
# Manual pages are no use on Windows; the Python package goes beside bin/, where its loader
# looks for glifoza.dll.
rm -rf "$root/share/man"
python_dir=$(find "$root/lib" -maxdepth 3 -type d -name glifoza -path '*-packages/*' | head -n 1)
if [ -n "$python_dir" ]; then
  mkdir -p "$root/python"
  mv "$python_dir" "$root/python/glifoza"
  rm -rf "$root/lib/python"*
fi
rmdir "$root/share" 2>/dev/null || true
# Without the debugging information the build keeps (a tenth of the size).
x86_64-w64-mingw32-strip --strip-debug "$root/bin/glifoza.exe" "$root/bin/glifoza.dll" \
  "$root/lib/libglifoza.a"
cp "$source_dir/cmake/mingw-w64.cmake" "$root/lib/cmake/glifoza/mingw-w64.cmake"

fonts=no
if ls "$linux_build"/fonts/glifoza-*.ttf >/dev/null 2>&1; then
  mkdir -p "$root/fonts"
  cp "$linux_build"/fonts/glifoza-*.ttf "$linux_build"/fonts/glifoza-*.otb "$root/fonts/"
  fonts=yes
fi

{
  cat <<TEXT
glifoza $version for 64-bit Windows
====================================

Cyrillic glyph sets of code page 866 on a retro screen: the demonstration, the library with its
C interface and C++ wrapper, for programs built with mingw-w64 (GCC) or any compiler that links
a DLL through its import library.

bin\\glifoza.exe                 the demonstration: its chart in the console, the other screens in
                                a window (no window without a desktop: then all in the console)
bin\\glifoza.dll                 the library; it needs no DLL beyond Windows' own
lib\\libglifoza.dll.a            its import library (mingw-w64; link with -lglifoza)
lib\\libglifoza.a                the static library (link with -static -lglifoza -lz)
include\\glifoza\\glifoza.h       the C interface
include\\glifoza\\glifoza.hpp     the C++ wrapper (C++20)
lib\\pkgconfig\\glifoza.pc        for pkg-config: PKG_CONFIG_PATH=<this folder>/lib/pkgconfig
lib\\cmake\\glifoza\\             the CMake package: find_package(glifoza 1 CONFIG) with
                                CMAKE_PREFIX_PATH=<this folder>; mingw-w64.cmake beside it is
                                the toolchain file for cross-building on Linux
python\\glifoza\\                 the Python package (ctypes); it loads bin\\glifoza.dll
TEXT
  if [ "$fonts" = yes ]; then
    cat <<TEXT
fonts\\                          the glyph sets as fonts: TrueType (.ttf) and OpenType bitmap
                                (.otb). To install one, right-click the .ttf file and choose
                                Install (Windows takes no bitmap-only .otb fonts)
TEXT
  fi
  cat <<TEXT

A program: include <glifoza/glifoza.h>, link glifoza.dll's import library, and put glifoza.dll
beside the program (or on PATH). This folder can be moved anywhere: the CMake package and
glifoza.pc find the rest of it from where they lie.
TEXT
} | sed 's/$/\r/' >"$root/README.txt"

mkdir -p "$out"
rm -f "$out/$name.zip"
(cd "$stage" && TZ=UTC find "$name" -exec touch -d "@${SOURCE_DATE_EPOCH:-0}" {} + &&
  zip -q -r -X "$out/$name.zip" "$name")
echo "$out/$name.zip"

# The library's Debian packages, sourced by build-deb.sh (which defines pack, add_docs, $build,
# $stage, $version and $arch):
#   libglifoza1      the shared library, its symbols file and the ldconfig trigger
#   libglifoza-dev   headers, the .so link, the static library, glifoza.pc, the CMake package,
#                    the manual pages of section 3, the examples
#   python3-glifoza  the Python package, which reaches the library through ctypes
# Each tree is staged by `cmake --install --component` under $stage/shlibs/debian/, where
# dpkg-gensymbols and dpkg-shlibdeps (for the program's package) look for it.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=usr/lib/$multiarch
library_tree=$stage/shlibs/debian/libglifoza1

# Unstripped binaries in a package keep their debug information; the shared library keeps only
# what the loader needs, the static one its symbols.
strip_binary() {  # FILE STRIP-OPTION
  strip "$2" --remove-section=.comment --remove-section=.note --enable-deterministic-archives "$1"
}

library_packages() {
  local tree=$library_tree
  DESTDIR=$tree cmake --install "$build" --prefix /usr --component library >/dev/null
  [ -f "$tree/$libdir/libglifoza.so.1" ] || {
    echo "build-deb.sh: the build tree installs no /$libdir/libglifoza.so.1" \
      "(its CMAKE_INSTALL_LIBDIR is not lib/$multiarch)" >&2
    exit 1
  }
  local file
  for file in "$tree/$libdir"/libglifoza.so.1.*; do strip_binary "$file" --strip-unneeded; done
  add_docs "$tree" libglifoza1
  # The symbols file: every exported function with the version it came in. -c4 fails on any
  # difference between the library and packaging/libglifoza1.symbols: a new function is listed
  # there with the new version.
  mkdir -p "$tree/DEBIAN"
  (cd "$stage/shlibs" && dpkg-gensymbols -q -c4 -plibglifoza1 -P"$tree" -v"$version" \
    -e"$tree/$libdir/libglifoza.so.1" -I"$here/libglifoza1.symbols" -O"$tree/DEBIAN/symbols") || {
    echo "build-deb.sh: the library's symbols differ from packaging/libglifoza1.symbols" >&2
    exit 1
  }
  # The shlibs file, for the tools that read no symbols file: the minor version's first release.
  echo "libglifoza 1 libglifoza1 (>= ${version%.*}.0)" >"$tree/DEBIAN/shlibs"
  local depends
  depends=$(cd "$stage/shlibs" && dpkg-shlibdeps -O "$tree/$libdir/libglifoza.so.1" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
  [ -n "$depends" ] || { echo "build-deb.sh: dpkg-shlibdeps found no dependencies of the library" >&2; exit 1; }
  # SDL is opened when the first window or beep needs it, so the library names it nowhere that
  # dpkg-shlibdeps looks: its package is added as the installed library's shlibs entry gives it.
  local sdl_package sdl_depends
  sdl_package=$(dpkg-query -S '*/libSDL2-2.0.so.0' 2>/dev/null | head -n 1 | cut -d: -f1 || true)
  sdl_depends=$(cat /var/lib/dpkg/info/"$sdl_package"{,:*}.shlibs 2>/dev/null |
    sed -n 's/^libSDL2-2.0 0 //p' | head -n 1 || true)
  pack "$tree" libglifoza1 "$depends, ${sdl_depends:-libsdl2-2.0-0}"

  tree=$stage/libglifoza-dev
  DESTDIR=$tree cmake --install "$build" --prefix /usr --component development >/dev/null
  strip_binary "$tree/$libdir/libglifoza.a" --strip-debug
  # The manual pages compressed, and each function's link pointed at its compressed page.
  local man3=$tree/usr/share/man/man3 page target
  find "$man3" -type f -name '*.3' -exec gzip -9n {} +
  for page in "$man3"/*.3; do
    [ -L "$page" ] || continue
    target=$(readlink "$page")
    rm "$page"
    ln -s "$target.gz" "$page.gz"
  done
  add_docs "$tree" libglifoza-dev
  # The examples where Debian keeps them, with the CMake project that builds them against the
  # installed library (cmake -S . -B build in a copy of the folder).
  local examples=$tree/usr/share/doc/libglifoza-dev/examples
  mkdir -p "$examples"
  install -m 0644 "$here/../examples/"{CMakeLists.txt,hello.c,hello.cpp,drawing.c,viewer.c,sample.txt} \
    "$examples/"
  # What the static library needs besides itself: the packages of its Libs.private.
  pack "$tree" libglifoza-dev "zlib1g-dev"

  tree=$stage/python3-glifoza
  DESTDIR=$tree cmake --install "$build" --prefix /usr --component python >/dev/null
  # Debian's Python modules of every Python 3 version live in one folder.
  local module
  module=$(find "$tree/usr/lib" -path '*/python3*/*-packages/glifoza' -type d | head -n 1)
  [ -n "$module" ] || { echo "build-deb.sh: the build tree installs no Python package" >&2; exit 1; }
  if [ "$module" != "$tree/usr/lib/python3/dist-packages/glifoza" ]; then
    mkdir -p "$tree/usr/lib/python3/dist-packages"
    mv "$module" "$tree/usr/lib/python3/dist-packages/"
    find "$tree/usr/lib" -depth -type d -empty -delete
  fi
  add_docs "$tree" python3-glifoza
  pack "$tree" python3-glifoza "python3:any, libglifoza1 (>= $version)"
}

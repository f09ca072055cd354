#!/usr/bin/env bash
# Builds the Debian packages: libglifoza1, libglifoza-dev and python3-glifoza (the library, see
# library-debs.sh), glifoza (the program) and fonts-glifoza (the glyph sets as fonts). The
# binaries are built for them with Debian's build flags (dpkg-buildflags, every hardening
# feature) in a build tree of their own, BUILD/deb-build. Each package's tree is staged from
# `cmake --install`, completed with its documentation and control files, and packed by dpkg-deb.
#
#   packaging/build-deb.sh BUILD OUT   writes OUT/PACKAGE_VERSION_ARCH.deb of each package and
#                                      prints their names
set -euo pipefail
[ $# = 2 ] || { echo "usage: build-deb.sh BUILD OUT" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=$(cd "$1" && pwd)/deb-build
mkdir -p "$2"
out=$(cd "$2" && pwd)
umask 022

# Fortified functions, stack protection, a relocation table made read-only and bound at the
# start; the release build's -DNDEBUG on top, as the build type adds nothing of its own.
flags() { (cd "$source_dir" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) -DNDEBUG $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) -DNDEBUG $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j "$(nproc)" >"$build.log" 2>&1 ||
  { tail -n 40 "$build.log"; echo "build-deb.sh: the packages' build failed" >&2; exit 1; }

version=$("$build/glifoza" --version | sed -n 's/^glifoza //p')
changelog_version=$(sed -n '1s/^glifoza (\([^)]*\)).*/\1/p' "$here/changelog")
[ "$version" = "$changelog_version" ] ||
  { echo "build-deb.sh: the program is $version, the changelog's last entry $changelog_version" >&2; exit 1; }
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# dpkg-gensymbols and dpkg-shlibdeps want a source package's control file.
mkdir -p "$stage/shlibs/debian"
printf 'Source: glifoza\n\nPackage: glifoza\nArchitecture: any\n\nPackage: libglifoza1\nArchitecture: any\n' \
  >"$stage/shlibs/debian/control"

# The documentation every package carries: its copyright and the changelog.
add_docs() {  # ROOT PACKAGE
  local doc=$1/usr/share/doc/$2
  mkdir -p "$doc"
  cp "$here/copyright" "$doc/copyright"
  gzip -9n <"$here/changelog" >"$doc/changelog.gz"
}

# Control file from its template, md5sums, and the package itself.
pack() {  # ROOT PACKAGE DEPENDS
  local root=$1 package=$2 depends=$3
  mkdir -p "$root/DEBIAN"
  for script in postinst prerm postrm; do
    if [ -f "$here/$package.$script" ]; then
      install -m 0755 "$here/$package.$script" "$root/DEBIAN/$script"
    fi
  done
  if [ -f "$here/$package.triggers" ]; then
    install -m 0644 "$here/$package.triggers" "$root/DEBIAN/triggers"
  fi
  if [ -f "$here/$package.lintian-overrides" ]; then
    install -D -m 0644 "$here/$package.lintian-overrides" "$root/usr/share/lintian/overrides/$package"
  fi
  (cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
    xargs -0r md5sum >DEBIAN/md5sums)
  local size
  size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
  sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" \
    -e "s/@DEPENDS@/$depends/" "$here/$package.control" >"$root/DEBIAN/control"
  find "$root" -type d -exec chmod 0755 {} +
  local name
  name=$package\_$version\_$(sed -n 's/^Architecture: //p' "$root/DEBIAN/control").deb
  dpkg-deb --root-owner-group -Zxz --build "$root" "$out/$name" >/dev/null
  echo "$out/$name"
}

source "$here/library-debs.sh"
library_packages

# The program, stripped as Debian ships programs, with its manual page.
program=$stage/glifoza
DESTDIR=$program cmake --install "$build" --prefix /usr --component program >/dev/null
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$program/usr/bin/glifoza"
gzip -9n "$program/usr/share/man/man1/glifoza.1"
add_docs "$program" glifoza
# The libraries the program links against, as the package's dependencies: libglifoza1 through
# the symbols file staged beside it (and SDL through libglifoza1).
depends=$(cd "$stage/shlibs" && dpkg-shlibdeps -S"$library_tree" -O "$program/usr/bin/glifoza" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "build-deb.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
pack "$program" glifoza "$depends"

# The fonts.
fonts=$stage/fonts-glifoza
DESTDIR=$fonts cmake --install "$build" --prefix /usr --component fonts >/dev/null
[ -f "$fonts/usr/share/consolefonts/glifoza-8x16.psf.gz" ] ||
  { echo "build-deb.sh: the build tree has no fonts (bdftopcf, python3-fonttools and python3-brotli are needed)" >&2; exit 1; }
add_docs "$fonts" fonts-glifoza
pack "$fonts" fonts-glifoza ""

#!/usr/bin/env bash
# tests/consumer/ built as another project builds it, and run:
#   consumer.sh install BUILD        `cmake --install BUILD` into a scratch prefix; then the
#                                    consumer with CMake (glifoza::glifoza, the static component,
#                                    a static-only install) and with pkg-config (shared and
#                                    --static), and the package's version rules
#   consumer.sh subdirectory BUILD   glifoza taken in with add_subdirectory: GLIFOZA_INSTALL is
#                                    off, so the consumer's install holds only its own files
#   consumer.sh web WEB_BUILD        the same with emscripten, run in Node (built in
#                                    WEB_BUILD/library-consumer)
#   consumer.sh root ROOT            against the Debian packages unpacked into ROOT (the package
#                                    test): CMake and pkg-config, shared and static
set -uo pipefail
[ $# = 2 ] || { echo "usage: consumer.sh install|subdirectory|web|root DIR" >&2; exit 2; }
way=$1
dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
project=$source_dir/tests/consumer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)

fail() { echo "consumer ($way): $*"; failed=$((failed + 1)); }
quiet() {  # LOG COMMAND...: runs it, shows the log only when it fails
  local log=$1; shift
  "$@" >"$log" 2>&1 || { tail -n 30 "$log"; return 1; }
}
# PROGRAM [ENV...]: it runs and says it is fine
runs() {
  local program=$1; shift
  local out
  out=$(env "$@" "$program" 2>&1) || { fail "$program: status $?: $out"; return 1; }
  [[ $out == "consumer: ok, glifoza "* ]] || { fail "$program said: $out"; return 1; }
}
needs() {  # PROGRAM yes|no: whether it loads libglifoza.so.1
  local has=no
  grep -q 'NEEDED.*libglifoza\.so\.1' <<<"$(readelf -d "$1" 2>&1)" && has=yes
  [ "$has" = "$2" ] || fail "$(basename "$1") needs libglifoza.so.1: $has, expected $2"
}
# PREFIX LIBDIR NAME [cmake options...]: the consumer configured and built with CMake
cmake_consumer() {
  local prefix=$1 libdir=$2 name=$3; shift 3
  quiet "$work/$name.log" cmake -S "$project" -B "$work/$name" -DCMAKE_PREFIX_PATH="$prefix" "$@" &&
    quiet "$work/$name.build.log" cmake --build "$work/$name" || { fail "$name: the build failed"; return 1; }
}
# PREFIX LIBDIR: the consumer with pkg-config, shared and static, against the .pc of LIBDIR
pkg_config_consumer() {
  local prefix=$1 libdir=$2 sysroot=${3:-}
  export PKG_CONFIG_LIBDIR=$libdir/pkgconfig PKG_CONFIG_SYSROOT_DIR=$sysroot
  pkg-config --validate glifoza || fail "pkg-config --validate glifoza"
  [ "$(pkg-config --modversion glifoza)" = "$version" ] ||
    fail "pkg-config --modversion: $(pkg-config --modversion glifoza), the library $version"
  [ -n "$(pkg-config --print-requires --print-requires-private glifoza)" ] &&
    fail "glifoza.pc requires other packages: $(pkg-config --print-requires-private glifoza)"
  # shellcheck disable=SC2046
  quiet "$work/pc.log" cc -o "$work/pc_shared" "$project/consumer.c" $(pkg-config --cflags --libs glifoza) &&
    runs "$work/pc_shared" LD_LIBRARY_PATH="$libdir" && needs "$work/pc_shared" yes ||
    fail "the pkg-config build (shared)"
  # shellcheck disable=SC2046
  quiet "$work/pc-static.log" cc -static -o "$work/pc_static" "$project/consumer.c" \
      $(pkg-config --static --cflags --libs glifoza) &&
    runs "$work/pc_static" && needs "$work/pc_static" no || fail "the pkg-config build (--static)"
  unset PKG_CONFIG_LIBDIR PKG_CONFIG_SYSROOT_DIR
}

case $way in
  install)
    prefix=$work/prefix
    quiet "$work/install.log" cmake --install "$dir" --prefix "$prefix" || { echo "consumer: cmake --install failed"; exit 1; }
    # An install into a prefix of its own writes only there: the fontconfig rule is not linked
    # into the system's folder (the message says what to link), and the manifest that
    # `make uninstall` removes by names nothing outside the prefix.
    outside=$(grep -v "^$prefix/" "$dir/install_manifest.txt")
    [ -z "$outside" ] || fail "the install wrote outside its prefix: $outside"
    if [ -f "$prefix/share/fontconfig/conf.avail/65-glifoza.conf" ]; then
      grep -q "Not linked: .*conf.d/65-glifoza.conf.*ln -s $prefix/share/fontconfig/conf.avail/65-glifoza.conf" \
        "$work/install.log" || fail "the install does not say what to link: $(grep -i 'link' "$work/install.log")"
    fi
    libdir=$(dirname "$(find "$prefix" -name libglifoza.so.1 | head -n 1)")
    version=$(sed -n 's/^Version: //p' "$libdir/pkgconfig/glifoza.pc")
    cmake_consumer "$prefix" "$libdir" installed && {
      runs "$work/installed/consumer" LD_LIBRARY_PATH="$libdir" && needs "$work/installed/consumer" yes
      runs "$work/installed/consumer_static" && needs "$work/installed/consumer_static" no
    }
    # The components: asking for one that is installed, and for one that is not.
    cmake_consumer "$prefix" "$libdir" static-component -DCONSUMER_COMPONENTS=static &&
      runs "$work/static-component/consumer" && needs "$work/static-component/consumer" no
    # The version rules: 1 and 1.0 are served, 2 and a newer 1.x are not.
    for want in "1 yes" "$version yes" "2 no" "1.99 no"; do
      set -- $want
      found=yes
      cmake -S "$project" -B "$work/version-$1" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCONSUMER_VERSION="$1" >"$work/version-$1.log" 2>&1 || found=no
      [ "$found" = "$2" ] || fail "find_package(glifoza $1): found $found, expected $2"
    done
    pkg_config_consumer "$prefix" "$libdir"
    # A prefix with the static library alone: glifoza::glifoza is the static one, and the shared
    # component is not found.
    rm -f "$libdir"/libglifoza.so* "$libdir"/cmake/glifoza/glifoza-shared-targets*.cmake
    cmake_consumer "$prefix" "$libdir" static-only &&
      runs "$work/static-only/consumer" && needs "$work/static-only/consumer" no
    cmake -S "$project" -B "$work/no-shared" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCONSUMER_COMPONENTS=shared >"$work/no-shared.log" 2>&1 &&
      fail "find_package(glifoza COMPONENTS shared) succeeded without a shared library"
    ;;
  subdirectory)
    quiet "$work/sub.log" cmake -S "$project" -B "$work/sub" -DGLIFOZA_SOURCE="$source_dir" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
      quiet "$work/sub.build.log" cmake --build "$work/sub" -j "${JOBS:-$(nproc)}" ||
      { echo "consumer: the build through add_subdirectory failed"; exit 1; }
    runs "$work/sub/consumer" && needs "$work/sub/consumer" yes
    runs "$work/sub/consumer_static" && needs "$work/sub/consumer_static" no
    grep -q '^GLIFOZA_INSTALL:BOOL=OFF' "$work/sub/CMakeCache.txt" ||
      fail "GLIFOZA_INSTALL is not off in a subproject"
    quiet "$work/sub.install.log" cmake --install "$work/sub" --prefix "$work/sub-prefix"
    installed=$(cd "$work/sub-prefix" && find . -type f -o -type l | sort)
    [ "$installed" = ./bin/consumer ] || fail "the consumer's install holds glifoza's files: $installed"
    ;;
  web)
    command -v emcmake >/dev/null || { echo "consumer: emscripten is missing"; exit 1; }
    # Debian's emscripten finds its Node modules only through NODE_PATH.
    if [ -z "${NODE_PATH:-}" ]; then
      for candidate in /usr/share/nodejs /usr/lib/nodejs; do
        [ -d "$candidate/acorn" ] && export NODE_PATH=$candidate && break
      done
    fi
    build=$dir/library-consumer
    quiet "$dir/consumer.log" emcmake cmake -S "$project" -B "$build" -DGLIFOZA_SOURCE="$source_dir" \
        -DCMAKE_BUILD_TYPE=Release &&
      quiet "$dir/consumer.build.log" cmake --build "$build" -j "$(( $(nproc) > 6 ? 6 : $(nproc) ))" ||
      { echo "consumer: the emscripten build failed"; exit 1; }
    out=$(node "$build/consumer.js" 2>&1 | tail -c 2000) || fail "node consumer.js: status $?: $out"
    [[ $out == "consumer: ok, glifoza "* ]] || fail "node consumer.js said: $out"
    ;;
  root)
    root=$dir
    libdir=$root/usr/lib/$multiarch
    version=$(sed -n 's/^Version: //p' "$libdir/pkgconfig/glifoza.pc")
    # The packages' CMake files find everything below the root they were unpacked into.
    cmake_consumer "$root/usr" "$libdir" packaged && {
      runs "$work/packaged/consumer" LD_LIBRARY_PATH="$libdir" && needs "$work/packaged/consumer" yes
      runs "$work/packaged/consumer_static" && needs "$work/packaged/consumer_static" no
    }
    pkg_config_consumer "$root/usr" "$libdir" "$root"
    ;;
  *) echo "usage: consumer.sh install|subdirectory|web|root DIR" >&2; exit 2 ;;
esac
[ "$failed" = 0 ] && echo "consumer ($way): built and ran"
exit "$failed"

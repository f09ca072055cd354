#!/usr/bin/env bash
# The library's Debian packages (libglifoza1, libglifoza-dev, python3-glifoza) with the program's,
# unpacked together into a scratch root: what each declares, the symbols file against the
# library (dpkg-gensymbols -c4), and then, with nothing but that root, what a user does:
# pkg-config --modversion glifoza, the consumer built with pkg-config (shared and static) and
# with CMake, import glifoza and python3 -m glifoza in a terminal, man 3 glifoza and a page for
# every function of the header.
#   library_packages.sh PACKAGES_DIR      (run by e2e.package_deb once it has built them)
set -uo pipefail
packages=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
bin=/bin/true  # the e2e library's program; this test starts its own
source "$source_dir/tests/e2e/lib/e2e.sh"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

deb() { ls "$packages"/"$1"_*.deb 2>/dev/null | head -n 1; }
library=$(deb libglifoza1) dev=$(deb libglifoza-dev) python=$(deb python3-glifoza) program=$(deb glifoza)
[ -n "$library" ] && [ -n "$dev" ] && [ -n "$python" ] && [ -n "$program" ] ||
  fail "packages made: $(ls "$packages")"
version=$(dpkg-deb -f "$library" Version)

# What each package declares.
field_has() {  # DEB FIELD TEXT
  [[ "$(dpkg-deb -f "$1" "$2")" == *"$3"* ]] || fail "$(basename "$1"): $2 lacks $3: $(dpkg-deb -f "$1" "$2")"
}
field_has "$library" Depends "libsdl2-2.0-0"  # loaded at run time: named by hand
field_has "$library" Depends "libc6"
field_has "$library" Multi-Arch same
field_has "$library" Section libs
field_has "$dev" Depends "libglifoza1 (= $version)"
field_has "$dev" Section libdevel
field_has "$python" Depends "libglifoza1 (>= "
field_has "$python" Depends "python3:any"
field_has "$python" Architecture all
field_has "$program" Depends "libglifoza1 (>= "
dpkg-deb -e "$library" "$WORK/control-library" || fail "libglifoza1 has no control files"
grep -qx 'activate-noawait ldconfig' "$WORK/control-library/triggers" || fail "libglifoza1 has no ldconfig trigger"
grep -qx '\* Build-Depends-Package: libglifoza-dev' <<<"$(head -n 2 "$WORK/control-library/symbols")" ||
  fail "the symbols file names no Build-Depends-Package: $(head -n 2 "$WORK/control-library/symbols")"
dpkg-deb -e "$python" "$WORK/control-python" || fail "python3-glifoza has no control files"
for script in postinst prerm; do
  sh -n "$WORK/control-python/$script" || fail "python3-glifoza's $script is not sound"
done

root=$WORK/root
for p in "$library" "$dev" "$python" "$program"; do dpkg-deb -x "$p" "$root" || fail "$p does not unpack"; done
libdir=$root/usr/lib/$multiarch
so=$libdir/libglifoza.so.1

# The library: its name, its exports (only glz_ functions), its symbols file exactly.
grep -q 'SONAME.*\[libglifoza\.so\.1\]' <<<"$(readelf -d "$so")" || fail "the library's SONAME is not libglifoza.so.1"
others=$(nm -D --defined-only "$so" | awk '{print $3}' | grep -v '^glz_' | grep -vx 'GLIFOZA_1')
[ -z "$others" ] || fail "the library exports more than glz_*: $others"
[ "$(readlink "$libdir/libglifoza.so")" = libglifoza.so.1 ] || fail "the -dev package's link: $(readlink "$libdir/libglifoza.so")"
mkdir -p "$WORK/symbols/debian"
printf 'Source: glifoza\n\nPackage: libglifoza1\nArchitecture: any\n' >"$WORK/symbols/debian/control"
(cd "$WORK/symbols" && dpkg-gensymbols -c4 -plibglifoza1 -P"$root" -v"$version" -e"$so" \
  -I"$source_dir/packaging/libglifoza1.symbols" -O"$WORK/symbols/out") >"$WORK/gensymbols" 2>&1 ||
  fail "dpkg-gensymbols -c4: $(cat "$WORK/gensymbols")"

# pkg-config and the consumer, with the root's files only.
[ "$(PKG_CONFIG_LIBDIR=$libdir/pkgconfig pkg-config --modversion glifoza)" = "$version" ] ||
  fail "pkg-config --modversion glifoza in the root"
bash "$here/consumer.sh" root "$root" || fail "the consumer against the packages"

# The examples of the -dev package, copied out and built as its folder says, with the root's
# files only; each runs on a headless screen.
examples=$root/usr/share/doc/libglifoza-dev/examples
for f in CMakeLists.txt hello.c hello.cpp drawing.c viewer.c sample.txt; do
  [ -f "$examples/$f" ] || fail "libglifoza-dev ships no examples/$f"
done
cp -r "$examples" "$WORK/examples"
if cmake -S "$WORK/examples" -B "$WORK/examples/build" -DCMAKE_PREFIX_PATH="$root/usr" \
     >"$WORK/examples.log" 2>&1 && cmake --build "$WORK/examples/build" >>"$WORK/examples.log" 2>&1; then
  for program in hello hello_cpp drawing; do
    LD_LIBRARY_PATH=$libdir GLIFOZA_BACKEND=headless "$WORK/examples/build/$program" </dev/null \
      >"$WORK/examples-$program.out" 2>&1 || fail "the packaged example $program: $(cat "$WORK/examples-$program.out")"
  done
else
  fail "the packaged examples do not build: $(tail -n 20 "$WORK/examples.log")"
fi

# Python: the module and the demonstration, in a terminal.
python_env=(PYTHONPATH="$root/usr/lib/python3/dist-packages" LD_LIBRARY_PATH="$libdir" PYTHONDONTWRITEBYTECODE=1)
env "${python_env[@]}" python3 -c 'import glifoza; print(glifoza.version_string())' >"$WORK/import" 2>&1 ||
  fail "import glifoza: $(cat "$WORK/import")"
[ "$(cat "$WORK/import")" = "$version" ] || fail "import glifoza gives version $(cat "$WORK/import")"
term_start_command python "${python_env[@]}" bash -c "python3 -m glifoza; echo \$? >'$WORK/python/status'"
term_key_per_screen Space Space Space Space
term_wait_end 30 || fail "python3 -m glifoza did not end"
[ "$(term_status)" = 0 ] || fail "python3 -m glifoza: status $(term_status)"
grep -q -F "$(demo_text Credit)" <<<"$(term_received)" || fail "python3 -m glifoza showed no credit line"

# The manual pages: man 3 glifoza, and one for each function of the header.
MANPATH=$root/usr/share/man man --warnings 3 glifoza >"$WORK/man" 2>"$WORK/man.err" || fail "man 3 glifoza"
[ ! -s "$WORK/man.err" ] || fail "man 3 glifoza: $(cat "$WORK/man.err")"
grep -q 'glifoza_screens(3)' "$WORK/man" || fail "man 3 glifoza does not name the group pages"
for function in $(sed -n 's/^GLZ_API [^(]*\b\(glz_[a-z0-9_]*\)(.*/\1/p' "$source_dir/include/glifoza/glifoza.h"); do
  page=$(MANPATH=$root/usr/share/man man -w 3 "$function" 2>/dev/null) || { fail "no manual page for $function"; continue; }
  grep -q "\\b$function\\b" <<<"$(zcat "$page")" || fail "the page of $function ($page) does not name it"
done
echo PASS

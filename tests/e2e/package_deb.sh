#!/usr/bin/env bash
# The Debian packages, unpacked into a scratch root: lintian finds nothing to say about any of
# them; the program declares what it needs at run time, lives in /usr/bin with its manual page
# and runs with the packaged library; the fonts lie where the console, the X server and
# fontconfig look for them, and the package's fontconfig rule lets them through a
# configuration that turns bitmap fonts away. The library's own packages are checked by
# tests/shipping/library_packages.sh.
set -uo pipefail
bin=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib/e2e.sh"
build=$(dirname "$bin")
source_dir=$(cd "$here/../.." && pwd)

bash "$source_dir/packaging/build-deb.sh" "$build" "$WORK/packages" >"$WORK/build.log" 2>&1 ||
  { cat "$WORK/build.log"; fail "the packages were not built"; }
program=$(ls "$WORK"/packages/glifoza_*.deb 2>/dev/null)
fonts=$(ls "$WORK"/packages/fonts-glifoza_*_all.deb 2>/dev/null)
library=$(ls "$WORK"/packages/libglifoza1_*.deb 2>/dev/null)
[ -n "$program" ] && [ -n "$fonts" ] && [ -n "$library" ] || fail "packages made: $(ls "$WORK/packages")"
[ "$(ls "$WORK"/packages/*.deb | wc -l)" = 5 ] || fail "packages made: $(ls "$WORK/packages")"

# lintian, pedantic, with informational tags too: not one tag left (overrides carry a reason).
lintian --pedantic --info --display-info --display-experimental "$WORK"/packages/*.deb >"$WORK/lintian" 2>&1
grep -v '^running with root privileges' "$WORK/lintian" | grep -q . &&
  fail "lintian: $(cat "$WORK/lintian")"

depends=$(dpkg-deb -f "$program" Depends)
for needed in libglifoza1 libc6; do
  [[ $depends == *"$needed"* ]] || fail "the program's package does not declare $needed: $depends"
done
[ "$(dpkg-deb -f "$program" Section)" = misc ] || fail "glifoza's section: $(dpkg-deb -f "$program" Section)"
[ "$(dpkg-deb -f "$fonts" Section)" = fonts ] || fail "fonts-glifoza's section: $(dpkg-deb -f "$fonts" Section)"

# The maintainer scripts, which keep the X server's font index up to date, are sound shell.
dpkg-deb -e "$fonts" "$WORK/control" || fail "fonts-glifoza has no control files"
for script in postinst postrm; do
  sh -n "$WORK/control/$script" || fail "fonts-glifoza's $script is not sound"
  grep -q 'update-fonts-dir --x11r7-layout misc' "$WORK/control/$script" || fail "fonts-glifoza's $script keeps no font index"
done

root=$WORK/root
dpkg-deb -x "$program" "$root" && dpkg-deb -x "$fonts" "$root" && dpkg-deb -x "$library" "$root" ||
  fail "the packages do not unpack"
# The program finds the packaged library as the loader would find it in /usr/lib.
export LD_LIBRARY_PATH=$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# The program, its manual page and its documents.
[ -x "$root/usr/bin/glifoza" ] || fail "no /usr/bin/glifoza"
version=$("$root/usr/bin/glifoza" --version) || fail "the packaged glifoza --version: status $?"
[ "$version" = "glifoza $(dpkg-deb -f "$program" Version)" ] || fail "--version says $version"
man --warnings -l "$root/usr/share/man/man1/glifoza.1.gz" >"$WORK/man" 2>"$WORK/man.err" ||
  fail "the manual page does not render"
[ ! -s "$WORK/man.err" ] || fail "the manual page: $(cat "$WORK/man.err")"
grep -q 'glifoza \[-h | --help | --version\]' "$WORK/man" || fail "the manual page has no synopsis"
for package in glifoza fonts-glifoza; do
  head -n 1 "$root/usr/share/doc/$package/copyright" | grep -q '^Format: .*copyright-format/1.0/' ||
    fail "$package: the copyright file is not machine-readable"
  zcat "$root/usr/share/doc/$package/changelog.gz" | head -n 1 | grep -q "^glifoza ($(dpkg-deb -f "$program" Version))" ||
    fail "$package: the changelog does not start with this version"
done
run_without_display "$root/usr/bin/glifoza" </dev/null >"$WORK/out" ||
  fail "the packaged program did not run through"
cmp -s "$here/expected/redirected-output.bin" "$WORK/out" || fail "the packaged program printed something else"
unset LD_LIBRARY_PATH

# The library's packages: their files and what a user builds and runs with them.
bash "$source_dir/tests/shipping/library_packages.sh" "$WORK/packages" ||
  fail "the library's packages (above)"

# The fonts, the same files the build made, where each kind of reader looks.
for font in glifoza-{8x8,8x14,8x16}{,-bold}; do
  for place in usr/share/consolefonts/$font.psf.gz usr/share/fonts/X11/misc/$font.pcf.gz \
      usr/share/fonts/opentype/glifoza/$font.otb usr/share/fonts/truetype/glifoza/$font.ttf \
      usr/share/fonts-glifoza/$font.bdf; do
    cmp -s "$root/$place" "$build/fonts/$(basename "$place")" || fail "/$place is missing or differs from the build's"
  done
done
# Fontconfig's cache: its package's trigger runs fc-cache for every file under /usr/share/fonts.
triggers=$(dpkg-query --control-path fontconfig triggers 2>/dev/null)
grep -qx 'interest-noawait /usr/share/fonts' "$triggers" || fail "fontconfig has no trigger on /usr/share/fonts"
outside=$(cd "$root" && find . \( -name '*.otb' -o -name '*.ttf' -o -name '*.pcf.gz' \) | grep -v '^\./usr/share/fonts/' || true)
[ -z "$outside" ] || fail "fonts outside fontconfig's trigger: $outside"

# The X server: the index that the package's postinst makes lists the three fonts by name.
mkfontdir "$root/usr/share/fonts/X11/misc" || fail "mkfontdir failed"
start_xvfb || fail "no X server"
xset +fp "$root/usr/share/fonts/X11/misc/" || fail "the X server does not take the font directory"
for size in 8 14 16; do
  for weight in medium bold; do
    xlsfonts -fn "-glifoza-glifoza-$weight-r-normal--$size-*-*-*-c-80-iso10646-1" >"$WORK/xlsfonts" 2>&1
    grep -q "^-glifoza-glifoza-$weight-r-normal--$size-" "$WORK/xlsfonts" ||
      fail "the X server has no $size-pixel $weight Glifoza: $(cat "$WORK/xlsfonts")"
  done
done

# Fontconfig: with the scratch root's fonts and a configuration that turns bitmap fonts away,
# only the package's rule lets Glifoza through.
rule=$(readlink "$root/etc/fonts/conf.d/65-glifoza.conf") || fail "no /etc/fonts/conf.d/65-glifoza.conf link"
[ -f "$root$rule" ] || fail "the fontconfig link points at $rule, which the package lacks"
no_bitmaps=/usr/share/fontconfig/conf.avail/70-no-bitmaps.conf
[ -f "$no_bitmaps" ] || fail "fontconfig has no $no_bitmaps"
fc_config() {  # INCLUDE... : a configuration of the scratch root's fonts with these rules
  local include
  {
    echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
    echo "<dir>$root/usr/share/fonts</dir><cachedir>$WORK/fc-cache</cachedir>"
    for include in "$@"; do echo "<include>$include</include>"; done
    echo '</fontconfig>'
  } >"$WORK/fonts.conf"
}
fc_config "$no_bitmaps"
found=$(FONTCONFIG_FILE=$WORK/fonts.conf fc-list Glifoza file)
[ -z "$found" ] || fail "bitmap fonts were not turned away, the test proves nothing: $found"
fc_config "$no_bitmaps" "$root$rule"
FONTCONFIG_FILE=$WORK/fonts.conf fc-list Glifoza file pixelsize | sort >"$WORK/fc-list"
[ "$(grep -c '\.otb' "$WORK/fc-list")" = 6 ] && [ "$(grep -c '\.pcf\.gz' "$WORK/fc-list")" = 6 ] ||
  fail "fontconfig lists: $(cat "$WORK/fc-list")"
matched=$(FONTCONFIG_FILE=$WORK/fonts.conf fc-match -f '%{family} %{pixelsize}' 'Glifoza:pixelsize=16')
[ "$matched" = "Glifoza 16" ] || fail "fc-match Glifoza:pixelsize=16 gives $matched"
matched=$(FONTCONFIG_FILE=$WORK/fonts.conf fc-match -f '%{family} %{style} %{pixelsize}' 'Glifoza:pixelsize=16:bold')
[ "$matched" = "Glifoza Bold 16" ] || fail "fc-match Glifoza:pixelsize=16:bold gives $matched"
# The outline fonts need no rule.
fc_config "$no_bitmaps"
matched=$(FONTCONFIG_FILE=$WORK/fonts.conf fc-match -f '%{family} %{style} %{file}' 'Glifoza 8x16:bold')
[[ $matched == "Glifoza 8x16 Bold $root/usr/share/fonts/truetype/glifoza/glifoza-8x16-bold.ttf" ]] ||
  fail "fc-match 'Glifoza 8x16:bold' gives $matched"
echo PASS

#!/usr/bin/env bash
# The fontconfig link of the install, where it may go and what it may replace, in a staging root
# of its own (DESTDIR, with the system's prefix /usr, as the Debian package is built):
#   - a free name gets the link, and the manifest lists it; installing again keeps it as this
#     install's;
#   - a file or link at that name that this install did not make (a package's) stays as it was,
#     the manifest does not list it, and the install says what to link;
#   - `make uninstall` removes the link only while it points at this install's rule: one that a
#     package has re-pointed since stays.
# install_links.sh BUILD SOURCE
set -uo pipefail
[ $# = 2 ] || { echo "usage: install_links.sh BUILD SOURCE" >&2; exit 2; }
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "install links: $*"; failed=$((failed + 1)); }

confdir=$(pkg-config --variable=confdir fontconfig 2>/dev/null)
[ -n "$confdir" ] || confdir=/etc/fonts
rule=65-glifoza.conf
ours=/usr/share/fontconfig/conf.avail/$rule
if ! grep -q "$rule" "$build/tools/cmake_install.cmake" 2>/dev/null; then
  echo "install links: the fonts are not built (no font tools): nothing to link"
  exit 0
fi
stage() {  # ROOT LOG: the fonts component staged into ROOT
  DESTDIR=$1 cmake --install "$build" --prefix /usr --component fonts >"$2" 2>&1 ||
    { tail -n 20 "$2"; fail "cmake --install into $1 failed"; }
}
# NAME: the manifest lists it (as on the target system, without the staging root)
listed() { grep -qxF "$1" "$build/install_manifest_fonts.txt"; }

# A free name.
root=$work/free
stage "$root" "$work/free.log"
link=$root$confdir/conf.d/$rule
[ "$(readlink "$link")" = "$ours" ] || fail "a free name: the link is $(readlink "$link" || echo missing)"
listed "$confdir/conf.d/$rule" || fail "a free name: the manifest does not list $link"
stage "$root" "$work/again.log"
[ "$(readlink "$link")" = "$ours" ] || fail "installed again: the link is $(readlink "$link")"
listed "$confdir/conf.d/$rule" || fail "installed again: the manifest does not list the link it made before"

# Someone else's link, and someone else's file.
for kind in link file; do
  root=$work/taken-$kind
  link=$root$confdir/conf.d/$rule
  mkdir -p "$(dirname "$link")"
  if [ $kind = link ]; then ln -s /usr/share/elsewhere/$rule "$link"; else echo mine >"$link"; fi
  before=$(stat -c '%i %y %N' "$link")
  stage "$root" "$work/taken-$kind.log"
  [ "$(stat -c '%i %y %N' "$link")" = "$before" ] || fail "a $kind there before: it was replaced"
  listed "$confdir/conf.d/$rule" && fail "a $kind there before: the manifest lists it, so uninstall would remove it"
  grep -q "Not linked: $link is a" "$work/taken-$kind.log" ||
    fail "a $kind there before: the install does not say so: $(grep -i link "$work/taken-$kind.log")"
done

# Uninstalled after a package re-pointed the link: the link stays, the rest goes.
root=$work/repointed
stage "$root" "$work/repointed.log"
link=$root$confdir/conf.d/$rule
ln -sfn /usr/share/elsewhere/$rule "$link"
cmake -DBUILD="$build" -P "$source_dir/tools/font_uninstall.cmake" >"$work/uninstall.log" 2>&1 ||
  { tail -n 20 "$work/uninstall.log"; fail "the uninstall failed"; }
[ "$(readlink "$link")" = /usr/share/elsewhere/$rule ] || fail "uninstalled: the re-pointed link went"
[ -e "$root$ours" ] && fail "uninstalled: $root$ours is still there"
# And one still pointing at the rule goes with it.
stage "$root" "$work/repointed.log"
rm -f "$link"
stage "$root" "$work/repointed-again.log"
cmake -DBUILD="$build" -P "$source_dir/tools/font_uninstall.cmake" >"$work/uninstall.log" 2>&1
[ -L "$link" ] && fail "uninstalled: this install's own link stays"
rm -f "$build/install_manifest_fonts.txt" "$build/install_destdir.txt"

[ $failed = 0 ] && echo "install links: a free name linked, another's link and file kept, a re-pointed link kept by the uninstall"
[ $failed = 0 ]

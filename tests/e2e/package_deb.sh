#!/usr/bin/env bash
# The Debian package: it declares what glifoza needs at run time, holds the program in
# /usr/bin, and the program it holds runs (here unpacked into a scratch folder, with no display).
set -uo pipefail
bin=$(realpath "$1")
here=$(dirname "$0")
build=$(dirname "$(realpath "$bin")")
source "$here/lib/e2e.sh"
dir=$WORK

(cd "$build" && cpack -G DEB -B "$dir/package" >"$dir/cpack.log" 2>&1) || { cat "$dir/cpack.log"; fail "cpack failed"; }
deb=$(ls "$dir"/package/glifoza_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package was made"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libc6 libstdc++6; do
  [[ $depends == *"$needed"* ]] || fail "the package does not declare $needed: $depends"
done
dpkg-deb -c "$deb" >"$dir/contents" && grep -q '\./usr/bin/glifoza$' "$dir/contents" || fail "the package holds no /usr/bin/glifoza"

dpkg-deb -x "$deb" "$dir/root"
env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$dir/root/usr/bin/glifoza" </dev/null >"$dir/out" ||
  fail "the packaged program did not run through"
cmp -s "$here/expected/redirected-output.bin" "$dir/out" || fail "the packaged program printed something else"
echo PASS

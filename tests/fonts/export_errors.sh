#!/usr/bin/env bash
# font_export on bad input: a clear message on standard error, status 1, and no file left behind
# (neither a final one nor a temporary one); on good input exactly the four files.
set -uo pipefail
tool=$1
dir=$(mktemp -d)
trap 'umount "$dir/small" "$dir/readonly" 2>/dev/null; chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir "$dir/out" "$dir/locked" && chmod a-w "$dir/locked" && touch "$dir/file"

# arguments | what the message must say
cases=(
  "8x15 $dir/out|no glyph set named \"8x15\""
  "set8x16 $dir/out|no glyph set named"
  "8x16 $dir/missing|$dir/missing: No such file or directory"
  "8x16 $dir/file|$dir/file: not a directory"
  "8x16|usage: font_export SET DIR"
  "8x16 $dir/out extra|usage: font_export SET DIR"
)
# A root user may write into a directory without write permission: that case needs another user.
[ "$(id -u)" != 0 ] && cases+=("8x16 $dir/locked|cannot write $dir/locked/glifoza-8x16.psf.gz: Permission denied")
for case in "${cases[@]}"; do
  read -r -a args <<<"${case%%|*}"
  message=${case#*|}
  "$tool" "${args[@]}" >"$dir/stdout" 2>"$dir/stderr"; rc=$?
  [ "$rc" = 1 ] || fail "font_export ${args[*]}: status $rc"
  grep -qF -- "$message" "$dir/stderr" || fail "font_export ${args[*]}: said $(cat "$dir/stderr")"
  [ ! -s "$dir/stdout" ] || fail "font_export ${args[*]}: printed on standard output"
done
left=$(find "$dir/out" "$dir/locked" -mindepth 1)
[ -z "$left" ] || fail "bad input left files: $left"

# A folder no one may write in, root included: a read-only file system.
if [ "$(id -u)" = 0 ] && mkdir "$dir/readonly" && mount -t tmpfs -o ro,size=64k tmpfs "$dir/readonly" 2>/dev/null; then
  "$tool" 8x16 "$dir/readonly" 2>"$dir/stderr"; rc=$?
  umount "$dir/readonly"
  [ "$rc" = 1 ] || fail "read-only folder: status $rc"
  grep -qF "cannot write $dir/readonly/glifoza-8x16.psf.gz: Read-only file system" "$dir/stderr" ||
    fail "read-only folder: said $(cat "$dir/stderr")"
fi

# Writable only as far as the disk allows: a full disk, where the machine offers a small one.
if [ "$(id -u)" = 0 ] && mkdir "$dir/small" && mount -t tmpfs -o size=8k tmpfs "$dir/small" 2>/dev/null; then
  head -c 7000 /dev/zero >"$dir/small/filler" 2>/dev/null
  "$tool" 8x16 "$dir/small" 2>"$dir/stderr"; rc=$?
  leftovers=$(ls -A "$dir/small" | grep -v '^filler$')
  umount "$dir/small"
  [ "$rc" = 1 ] || fail "full disk: status $rc"
  grep -q "cannot write" "$dir/stderr" || fail "full disk: said $(cat "$dir/stderr")"
  # What was complete before the disk filled up stays; nothing cut off or temporary does.
  for left in $leftovers; do
    case $left in glifoza-8x16.psf.gz | glifoza-8x16-bold.psf.gz | glifoza-8x16.bdf) ;; *) fail "full disk left $left" ;; esac
  done
fi

"$tool" 8x16 "$dir/out" 2>"$dir/stderr" || fail "font_export 8x16: status $?: $(cat "$dir/stderr")"
[ "$(ls -A "$dir/out" | tr '\n' ' ')" = "glifoza-8x16-bold.bdf glifoza-8x16-bold.psf.gz glifoza-8x16.bdf glifoza-8x16.psf.gz " ] ||
  fail "font_export 8x16 wrote $(ls -A "$dir/out")"
[ "$(stat -c %a "$dir/out/glifoza-8x16.bdf")" = 644 ] || fail "the BDF is not readable by all"
echo PASS

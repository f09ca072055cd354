#!/usr/bin/env bash
# glyph_sheet writes its PNG completely or not at all: a new file gets the usual permissions, a
# failed write (the disk full, here a file size limit) is status 1 with a message and leaves the
# old file as it was and no temporary file beside it, and a pipe named as OUT.png gets the PNG.
# Usage: glyph_sheet_write.sh GLYPH_SHEET
set -u
sheet=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
png_signature=89504e470d0a1a0a
signature() { head -c 8 "$1" | od -An -tx1 | tr -d ' \n'; }

(umask 022 && "$sheet" set8x16 "$work/new.png") || fail "a new sheet: status $?"
[ "$(signature "$work/new.png")" = "$png_signature" ] || fail "the new sheet is no PNG"
[ "$(stat -c %a "$work/new.png")" = 644 ] || fail "the new sheet has mode $(stat -c %a "$work/new.png")"

# The sheet is some 20 KB; a limit of 4 KB makes the write fail partway, as a full disk does.
printf 'the old picture' >"$work/old.png"
bash -c 'trap "" XFSZ; ulimit -f 4; exec "$0" set8x16 "$1"' "$sheet" "$work/old.png" \
  2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "a failed write: status $status"
grep -q 'old.png' "$work/err" || fail "a failed write: no message"
[ "$(cat "$work/old.png")" = 'the old picture' ] || fail "a failed write changed the old file"
[ "$(ls "$work")" = "$(printf 'err\nnew.png\nold.png')" ] ||
  fail "a failed write left files behind: $(ls "$work")"

"$sheet" --sample set8x8 /dev/stdout | cat >"$work/piped.png"
[ "$(signature "$work/piped.png")" = "$png_signature" ] || fail "a pipe as OUT.png got no PNG"
echo ok

#!/usr/bin/env bash
# Output to a file or a pipe, input from a file, no display: the run ends by itself with status 0,
# the file holds exactly the printed bytes (no control code acted on, nothing added), and a full
# disk, a closed output, a closed input or a pipe closed early change nothing but what is written.
set -uo pipefail
bin=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib/e2e.sh"
dir=$WORK

run_without_display "$bin" </dev/null >"$dir/out" 2>"$dir/err"; rc=$?
[ $rc = 0 ] || fail "redirected run: status $rc"
cmp "$here/expected/redirected-output.bin" "$dir/out" || fail "the redirected bytes differ"
[ "$(head -c 817 "$dir/out" | md5sum)" = "$(head -c 817 "$here/expected/redirected-output.bin" | md5sum)" ] ||
  fail "the first screen's 817 bytes differ"
[ ! -s "$dir/err" ] || fail "something was printed on standard error: $(head -c 300 "$dir/err")"

run_without_display "$bin" </dev/null >/dev/full; rc=$?
[ $rc = 0 ] || fail "output on /dev/full: status $rc"
run_without_display "$bin" </dev/null >&-; rc=$?
[ $rc = 0 ] || fail "output closed: status $rc"
run_without_display "$bin" <&- >"$dir/out2"; rc=$?
[ $rc = 0 ] || fail "input closed: status $rc"
cmp -s "$here/expected/redirected-output.bin" "$dir/out2" || fail "closed input changed the output"
run_without_display "$bin" </dev/null | head -c 5 >/dev/null; rc=${PIPESTATUS[0]}
[ $rc = 0 ] || fail "pipe closed early: status $rc"
printf 'abc' | run_without_display "$bin" >"$dir/out3"; rc=$?
[ $rc = 0 ] || fail "three keys then the input's end: status $rc"
echo PASS

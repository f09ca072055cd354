#!/usr/bin/env bash
# The first screen reaches the terminal in a handful of write calls, not one per glyph or cursor
# move: the program runs under strace in a real terminal, and its writes to standard output up to
# the first wait are counted.
set -uo pipefail
program=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

bin=$(command -v strace) || fail "strace is missing"
term_start traced -- -f -qq -e trace=write,writev,pwrite64 -e signal=none -o "$WORK/trace" \
  "$program"
term_wait_screen 1 || fail "no chart"
expect_still_waiting  # the wait has begun: whatever the first screen wrote is in the trace
writes=$(grep -cE '(write|writev|pwrite64)\(1,' "$WORK/trace")
echo "write calls to the terminal for the first screen: $writes"
[ "$writes" -le 20 ] || fail "$writes write calls for the first screen"
screen=1
for k in a b c d; do
  term_key_on $screen "$k"
  screen=$((screen + 1))
done
term_wait_end || fail "the program did not end"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
expect_terminal_restored
echo ok

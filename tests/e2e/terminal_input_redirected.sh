#!/usr/bin/env bash
# Output on a terminal, keys from a pipe: the chart still starts where the terminal's cursor
# stood (below what the shell printed), each byte of the pipe is a key, and the terminal's
# settings are as before.
set -uo pipefail
bin=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib/e2e.sh"
mkfifo "$WORK/keys"
exec {keys}<>"$WORK/keys"

term_start piped --stdin "$WORK/keys" --before $'one\ntwo\n'
cursor_at() { [ "$(term_cursor)" = "$1" ]; }
wait_until 30 cursor_at 0,20 || fail "the first screen did not end on row 20 (cursor at $(term_cursor))"
pane_text | sed -n '1,2p' | diff -u <(printf 'one\ntwo\n') - || fail "the shell's lines were overwritten"
pane_text | sed -n '3,20p' | diff -u "$here/expected/first-screen.txt" - || fail "the first screen differs"

pipe_key() { printf '%s' "$1" >&"$keys"; }
term_key_per_screen --with pipe_key a b c d  # one key per wait, each once its screen is shown
term_wait_end || fail "four keys from the pipe did not end the run"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
expect_terminal_restored
echo PASS

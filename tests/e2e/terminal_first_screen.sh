#!/usr/bin/env bash
# The first screen as a person sees it in an 80x25 terminal: the title on row 0, the chart on rows
# 1-17, the cursor waiting on row 18. Without a display the later screens follow in the terminal;
# four keys end the run with status 0 and the terminal's settings as they were.
set -uo pipefail
bin=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib/e2e.sh"

term_start first -- extra args
cursor_at() { [ "$(term_cursor)" = "$1" ]; }
wait_until 30 cursor_at 0,18 || fail "the cursor never reached row 18 (it is at $(term_cursor))"
expect_still_waiting 0.3
[ "$(term_cursor)" = 0,18 ] || fail "the first screen did not wait for its key"

pane_text | head -n 18 >"$WORK/screen.txt"
diff -u "$here/expected/first-screen.txt" "$WORK/screen.txt" || fail "the first screen differs"
[ -z "$(pane_text | sed -n '19,25p' | tr -d ' \n')" ] || fail "rows 18-24 are not blank"

# Three more screens without a window, each ended by a key.
term_key_per_screen Space Enter a F10
term_wait_end || fail "the program did not end after four keys"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
expect_terminal_restored
echo "PASS"

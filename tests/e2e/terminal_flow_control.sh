#!/usr/bin/env bash
# Ctrl+S and Ctrl+Q are keys like the others: the terminal's flow control is off while the
# program runs, so Ctrl+S ends a wait instead of freezing the output, and it is on again after
# the run, the settings as before.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

term_start flow
wait_until 10 test -s "$run/before" || fail "no settings before the run"
iflag=$(cut -d: -f1 "$run/before")
(((0x$iflag & 0x400) != 0)) || fail "the pane has no flow control to begin with: $(cat "$run/before")"
term_key_per_screen --still 0.3 C-s C-q C-s C-q
term_wait_end || fail "the last Ctrl+Q did not end the program"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
expect_terminal_restored
echo ok

#!/usr/bin/env bash
# In a terminal with no display every screen lands in the terminal; each waits for one key, of
# any kind: a letter, a function key, an arrow, a Cyrillic letter.
set -u
bin=$1
source "$(dirname "$0")/lib/keys_tmux.sh"

start_run keys
wait_until chart_shown 100 || fail "no chart"
expect_still_waiting 0.6

tm send-keys a
wait_until '[ "$(prompts)" -ge 1 ]' 100 || fail "a letter ended no wait"
expect_still_waiting 0.4
[ "$(prompts)" -eq 1 ] || fail "one key ended more than one wait"

tm send-keys F10
wait_until '[ "$(prompts)" -ge 2 ]' 100 || fail "F10 ended no wait"
expect_still_waiting 0.4

tm send-keys Up
wait_until '[ "$(prompts)" -ge 3 ]' 100 || fail "the up arrow ended no wait"
expect_still_waiting 0.4

tm send-keys -l 'ж'
wait_until finished 100 || fail "a Cyrillic letter ended no wait"
[ "$(status)" = 0 ] || fail "exit status $(status)"
expect_terminal_restored
pane | tail -n 3 | grep -q 'x' && fail "a typed key was echoed"

# A key typed while the first screen is still being printed ends that screen's wait at once;
# keys that give no code (a lone Shift cannot be sent; a cursor report that comes late) do not.
start_run ahead
tm send-keys Escape
wait_until '[ "$(prompts)" -ge 1 ]' 100 || fail "the key typed ahead was lost"
tm send-keys -l $'\e[5;7R'
expect_still_waiting 0.6
tm send-keys Enter
wait_until '[ "$(prompts)" -ge 2 ]' 100 || fail "Enter ended no wait"
tm send-keys Tab
wait_until '[ "$(prompts)" -ge 3 ]' 100 || fail "Tab ended no wait"
tm send-keys Left
wait_until finished 100 || fail "the left arrow ended no wait"
[ "$(status)" = 0 ] || fail "exit status $(status)"
expect_terminal_restored
echo ok

#!/usr/bin/env bash
# In a terminal with no display every screen lands in the terminal; each waits for one key, of
# any kind: a letter, a function key, an arrow, a Cyrillic letter.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

term_start keys
term_wait_screen 1 || fail "no chart"
expect_still_waiting 0.6

term_press a
term_wait_prompts 1 || fail "a letter ended no wait"
expect_still_waiting 0.4
[ "$(term_prompts)" -eq 1 ] || fail "one key ended more than one wait"

term_press F10
term_wait_prompts 2 || fail "F10 ended no wait"
expect_still_waiting 0.4

term_press Up
term_wait_prompts 3 || fail "the up arrow ended no wait"
expect_still_waiting 0.4

term_type 'ж'
term_wait_end || fail "a Cyrillic letter ended no wait"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
expect_terminal_restored
pane | tail -n 3 | grep -q 'x' && fail "a typed key was echoed"

# A key typed while the first screen is still being printed ends that screen's wait at once;
# keys that give no code (a lone Shift cannot be sent; a cursor report that comes late) do not.
term_start ahead
term_press Escape
term_wait_prompts 1 || fail "the key typed ahead was lost"
term_type $'\e[5;7R'
expect_still_waiting 0.6
term_press Enter
term_wait_prompts 2 || fail "Enter ended no wait"
term_press Tab
term_wait_prompts 3 || fail "Tab ended no wait"
term_press Left
term_wait_end || fail "the left arrow ended no wait"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
expect_terminal_restored
echo ok

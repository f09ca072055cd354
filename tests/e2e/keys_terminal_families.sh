#!/usr/bin/env bash
# The keys of other terminals, as their bytes reach the program in a terminal with no display:
# each sequence is one key and ends one wait, with nothing of it left over to end another.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

term_start families
term_wait_screen 1 || fail "no chart"

press_and_expect_prompts() {  # WHAT PROMPTS BYTES...
  local what=$1 prompts=$2
  shift 2
  term_hex "$@"
  term_wait_prompts "$prompts" || fail "$what ended no wait"
  expect_still_waiting 0.4
  [ "$(term_prompts)" -eq "$prompts" ] || fail "$what ended more than one wait"
}
press_and_expect_prompts "rxvt's Shift+Delete (ESC [ 3 \$)" 1 1b 5b 33 24
press_and_expect_prompts "rxvt's Ctrl+Up (ESC O a)" 2 1b 4f 61
press_and_expect_prompts "rxvt's Ctrl+F11 (ESC [ 2 3 ^)" 3 1b 5b 32 33 5e

term_hex 1b 1b 5b 31 3b 36 41  # Alt and xterm's Ctrl+Shift+Up: ESC ESC [ 1 ; 6 A
term_wait_end || fail "xterm's Alt+Ctrl+Shift+Up ended no wait"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
expect_terminal_restored
echo ok

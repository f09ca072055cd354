#!/usr/bin/env bash
# Almost no file descriptors left (ulimit -n), a display, and no XDG_RUNTIME_DIR: the libraries
# SDL loads report what they cannot do on standard error, and with too few descriptors to put
# standard error aside none of it may reach the terminal all the same: no window is tried then.
# The screens come to the terminal, each ended by one key, the status is 0 and the terminal's
# settings are as before.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

start_xvfb || fail "no X server"
for limit in ${LIMITS:-5 6 7}; do
  term_start "limit$limit" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR= E2E_FILE_LIMIT="$limit"
  term_key_per_screen Space a b c
  term_wait_end || fail "ulimit -n $limit: the run did not end"
  [ "$(term_status)" = 0 ] || fail "ulimit -n $limit: exit status $(term_status)"
  [ "$(term_prompts)" = 3 ] || fail "ulimit -n $limit: $(term_prompts) of the three screens in the terminal"
  ! term_received | grep -a -e 'XDG_RUNTIME_DIR' -e 'error:' ||
    fail "ulimit -n $limit: a library's message reached the terminal"
  expect_terminal_restored
  echo "ulimit -n $limit: the screens in the terminal, no library's message"
done

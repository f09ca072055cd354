#!/usr/bin/env bash
# The terminal closed under the waiting program (its tmux server killed, so the pane's terminal
# hangs up): the hang-up is the console's close, every wait ends, and the program ends by itself
# with status 0 (or 129, the hang-up's own, if it came before the first wait) without spinning and
# without leaving a process behind. Both on the first screen and on a later one.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

for case in first later; do
  term_start "hangup-$case"
  term_wait_screen 1 || fail "no chart"
  if [ "$case" = later ]; then
    term_press x
    term_wait_screen 2 || fail "no second screen"
  fi
  expect_still_waiting 0.3
  term_kill
  term_wait_end || fail "the program still runs 30 s after its terminal went ($case)"
  case "$(term_status)" in
    0 | 129) ;;
    *) fail "status $(term_status) after the terminal went ($case)" ;;
  esac
  expect_no_process_left
done
echo ok

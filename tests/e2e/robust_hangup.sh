#!/usr/bin/env bash
# The terminal closed under the waiting program (its tmux server killed, so the pane's terminal
# hangs up): the hang-up is the console's close, every wait ends, and the program ends by itself
# with status 0 (or 129, the hang-up's own, if it came before the first wait) without spinning and
# without leaving a process behind. Both on the first screen and on a later one.
set -u
bin=$1
source "$(dirname "$0")/lib/robust.sh"

for case in first later; do
  start_sized_run "hangup-$case" 80 25
  wait_until chart_shown 100 || fail "no chart"
  if [ "$case" = later ]; then
    tm send-keys x
    wait_until '[ "$(prompts)" -ge 1 ]' 100 || fail "no second screen"
  fi
  expect_still_waiting 0.3
  tm kill-server
  wait_until finished 50 || fail "the program still runs 5 s after its terminal went ($case)"
  case "$(status)" in
    0 | 129) ;;
    *) fail "status $(status) after the terminal went ($case)" ;;
  esac
  expect_no_process_left
done
echo ok

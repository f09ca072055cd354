#!/usr/bin/env bash
# The terminal resized again and again while the charts print (narrower than a chart line, down to
# a single cell, and back to wider than 80): no crash, no hang, every key still ends its wait,
# nothing shows as a control byte, the status is 0 and the terminal's settings come back.
set -u
bin=$1
source "$(dirname "$0")/lib/robust.sh"

resizing() {
  local sizes=("80 25" "1 1" "17 3" "120 40" "2 30" "79 24" "48 10" "1 2" "200 60" "33 17")
  local i=0
  while :; do
    read -r x y <<<"${sizes[i++ % ${#sizes[@]}]}"
    tm resize-window -x "$x" -y "$y" 2>/dev/null || return 0
    sleep 0.01
  done
}

for round in 1 2 3; do
  start_sized_run "resize-$round" 80 25
  resizing &
  resizer=$!
  for k in a Enter Space F10; do
    sleep 0.3
    finished && { kill "$resizer"; fail "the run ended before key $k (round $round)"; }
    tm send-keys "$k"
  done
  wait_until finished 100 || { kill "$resizer"; fail "four keys did not end the run (round $round)"; }
  kill "$resizer" 2>/dev/null
  wait "$resizer" 2>/dev/null
  [ "$(status)" = 0 ] || fail "status $(status) after resizes (round $round)"
  expect_terminal_restored
  expect_no_garbage
  expect_no_process_left
done
echo ok

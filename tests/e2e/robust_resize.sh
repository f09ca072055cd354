#!/usr/bin/env bash
# The terminal resized again and again while the charts print (narrower than a chart line, down to
# a single cell, and back to wider than 80): no crash, no hang, every key still ends its wait,
# nothing shows as a control byte, the status is 0 and the terminal's settings come back.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

resizing() {
  local sizes=("80 25" "1 1" "17 3" "120 40" "2 30" "79 24" "48 10" "1 2" "200 60" "33 17")
  local i=0
  while :; do
    read -r x y <<<"${sizes[i++ % ${#sizes[@]}]}"
    term_resize "$x" "$y" 2>/dev/null || return 0
    sleep 0.01
  done
}

for round in 1 2 3; do
  term_start "resize-$round"
  resizing &
  resizer=$!
  e2e_on_exit "kill $resizer"
  term_key_per_screen a Enter Space F10
  term_wait_end || fail "four keys did not end the run (round $round)"
  kill "$resizer" 2>/dev/null
  wait "$resizer" 2>/dev/null
  [ "$(term_status)" = 0 ] || fail "status $(term_status) after resizes (round $round)"
  expect_terminal_restored
  expect_no_garbage
  expect_no_process_left
done
echo ok

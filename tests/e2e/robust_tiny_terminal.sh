#!/usr/bin/env bash
# A terminal 1 column wide and 2 rows high: the four screens still run in it without a crash or a
# hang, every key still ends its wait, nothing shows as a control byte, the terminal comes back.
set -u
bin=$1
source "$(dirname "$0")/lib/robust.sh"

for size in "1 2" "1 1" "2 1" "3 2"; do
  start_sized_run "tiny-${size/ /x}" $size
  wait_until "pane | grep -q ." 50 || fail "nothing shown in a ${size/ /x} terminal"
  for k in a Enter Space F10; do
    expect_still_waiting 0.3
    tm send-keys "$k"
    sleep 0.2
  done
  wait_until finished 100 || fail "four keys did not end the run in a ${size/ /x} terminal"
  [ "$(status)" = 0 ] || fail "status $(status) in a ${size/ /x} terminal"
  expect_terminal_restored
  expect_no_garbage
  expect_no_process_left
done
echo ok

#!/usr/bin/env bash
# A terminal 1 column wide and 2 rows high: the four screens still run in it without a crash or a
# hang, every key still ends its wait, nothing shows as a control byte, the terminal comes back.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

for size in 1x2 1x1 2x1 3x2; do
  term_start "tiny-$size" --size $size
  wait_until 30 eval "pane | grep -q ." || fail "nothing shown in a $size terminal"
  term_key_per_screen --still 0.3 a Enter Space F10
  term_wait_end || fail "four keys did not end the run in a $size terminal"
  [ "$(term_status)" = 0 ] || fail "status $(term_status) in a $size terminal"
  expect_terminal_restored
  expect_no_garbage
  expect_no_process_left
done
echo ok

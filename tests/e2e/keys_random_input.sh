#!/usr/bin/env bash
# Random bytes and broken escape sequences typed at the terminal neither crash nor hang the
# program: it goes on taking keys and ends with 0, the terminal given back.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

# Bytes the terminal itself acts on (interrupt, quit, stop, flow control) are left out.
random_hex() {
  od -An -tx1 -N "$1" /dev/urandom | tr -s ' \n' '\n\n' | grep -v -E '^(|03|1a|1c|11|13|0f|16|19)$'
}

for round in 1 2 3; do
  term_start "random$round"
  term_wait_screen 1 || fail "no chart"
  # shellcheck disable=SC2046
  term_hex $(random_hex 400)
  term_press -l $'\e[1;' $'\e[' $'\eO' $'\e[[' $'\e[99;99;99;99;99;99~' $'\xd1' $'\e\e\e'
  # shellcheck disable=SC2046
  term_hex $(random_hex 200)
  term_press_until_end x || fail "round $round: the program hangs"
  [ "$(term_status)" = 0 ] || fail "round $round: exit status $(term_status)"
  expect_terminal_restored
done
echo ok

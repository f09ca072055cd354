#!/usr/bin/env bash
# Random bytes and broken escape sequences typed at the terminal neither crash nor hang the
# program: it goes on taking keys and ends with 0, the terminal given back.
set -u
bin=$1
source "$(dirname "$0")/lib/keys_tmux.sh"

# Bytes the terminal itself acts on (interrupt, quit, stop, flow control) are left out.
random_hex() {
  od -An -tx1 -N "$1" /dev/urandom | tr -s ' \n' '\n\n' | grep -v -E '^(|03|1a|1c|11|13|0f|16|19)$'
}

for round in 1 2 3; do
  start_run "random$round"
  wait_until chart_shown 100 || fail "no chart"
  # shellcheck disable=SC2046
  tm send-keys -H $(random_hex 400)
  tm send-keys -l $'\e[1;' $'\e[' $'\eO' $'\e[[' $'\e[99;99;99;99;99;99~' $'\xd1' $'\e\e\e'
  tm send-keys -H $(random_hex 200)
  for ((i = 0; i < 20; i++)); do
    finished && break
    tm send-keys x
    sleep 0.3
  done
  wait_until finished 50 || fail "round $round: the program hangs"
  [ "$(status)" = 0 ] || fail "round $round: exit status $(status)"
  expect_terminal_restored
done
echo ok

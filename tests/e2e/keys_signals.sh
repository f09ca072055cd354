#!/usr/bin/env bash
# Every way out gives the terminal back: Ctrl+C and Ctrl+\ end the program with their signal's
# status, so do SIGTERM; a hang-up is the console's close and the program runs through to 0;
# a stop with Ctrl+Z gives the terminal back until the program goes on.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

term_start interrupt
term_wait_screen 1 || fail "no chart"
term_press C-c
term_wait_end || fail "Ctrl+C did not end the program"
[ "$(term_status)" = 130 ] || fail "Ctrl+C gave status $(term_status)"
expect_terminal_restored

term_start quit
term_wait_screen 1 || fail "no chart"
term_press 'C-\'
term_wait_end || fail "Ctrl+\\ did not end the program"
[ "$(term_status)" = 131 ] || fail "Ctrl+\\ gave status $(term_status)"
expect_terminal_restored

term_start terminate
term_wait_screen 1 || fail "no chart"
kill -TERM "$PROGRAM_PID"
term_wait_end || fail "SIGTERM did not end the program"
[ "$(term_status)" = 143 ] || fail "SIGTERM gave status $(term_status)"
expect_terminal_restored

term_start terminate-later
term_key_on 1 x
term_wait_screen 2 || fail "no second screen"
kill -TERM "$PROGRAM_PID"
term_wait_end || fail "SIGTERM did not end the program"
[ "$(term_status)" = 143 ] || fail "SIGTERM gave status $(term_status)"
expect_terminal_restored

term_start hangup
term_wait_screen 1 || fail "no chart"
kill -HUP "$PROGRAM_PID"
term_wait_end || fail "a hang-up left the program waiting"
[ "$(term_status)" = 0 ] || fail "a hang-up gave status $(term_status)"
expect_terminal_restored

term_start stop
term_wait_screen 1 || fail "no chart"
tty=$(term_tty)
raw=$(stty -g <"$tty")
[ "$raw" != "$(cat "$run/before")" ] || fail "the terminal was not switched to single keys"
term_press C-z
settings_are() { [ "$(stty -g <"$tty")" = "$1" ]; }
wait_until 10 settings_are "$(cat "$run/before")" || fail "a stop did not give the terminal back"
kill -CONT "$PROGRAM_PID"
wait_until 10 settings_are "$raw" || fail "going on did not take the terminal again"
screen=1
for k in a b c d; do
  term_key_on $screen "$k"
  screen=$((screen + 1))
done
term_wait_end || fail "the program did not go on after the stop"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status) after a stop"
expect_terminal_restored
echo ok

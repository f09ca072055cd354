#!/usr/bin/env bash
# Every way out gives the terminal back: Ctrl+C and Ctrl+\ end the program with their signal's
# status, so do SIGTERM; a hang-up is the console's close and the program runs through to 0.
# Ctrl+Z has terminal_stop.sh: this pane's shell has no job control, so no stop can happen here.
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

echo ok

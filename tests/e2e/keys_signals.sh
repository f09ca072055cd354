#!/usr/bin/env bash
# Every way out gives the terminal back: Ctrl+C and Ctrl+\ end the program with their signal's
# status, so do SIGTERM; a hang-up is the console's close and the program runs through to 0;
# a stop with Ctrl+Z gives the terminal back until the program goes on.
set -u
bin=$1
source "$(dirname "$0")/lib/keys_tmux.sh"

start_run interrupt
wait_until chart_shown 100 || fail "no chart"
tm send-keys C-c
wait_until finished 50 || fail "Ctrl+C did not end the program"
[ "$(status)" = 130 ] || fail "Ctrl+C gave status $(status)"
expect_terminal_restored

start_run quit
wait_until chart_shown 100 || fail "no chart"
tm send-keys 'C-\'
wait_until finished 50 || fail "Ctrl+\\ did not end the program"
[ "$(status)" = 131 ] || fail "Ctrl+\\ gave status $(status)"
expect_terminal_restored

start_run terminate
wait_until chart_shown 100 || fail "no chart"
kill -TERM "$(cat "$run/pid")"
wait_until finished 50 || fail "SIGTERM did not end the program"
[ "$(status)" = 143 ] || fail "SIGTERM gave status $(status)"
expect_terminal_restored

start_run terminate-later
wait_until chart_shown 100 || fail "no chart"
tm send-keys x
wait_until '[ "$(prompts)" -ge 1 ]' 100 || fail "no second screen"
kill -TERM "$(cat "$run/pid")"
wait_until finished 50 || fail "SIGTERM did not end the program"
[ "$(status)" = 143 ] || fail "SIGTERM gave status $(status)"
expect_terminal_restored

start_run hangup
wait_until chart_shown 100 || fail "no chart"
kill -HUP "$(cat "$run/pid")"
wait_until finished 50 || fail "a hang-up left the program waiting"
[ "$(status)" = 0 ] || fail "a hang-up gave status $(status)"
expect_terminal_restored

start_run stop
wait_until chart_shown 100 || fail "no chart"
tty=$(tm display-message -p '#{pane_tty}')
raw=$(stty -g <"$tty")
[ "$raw" != "$(cat "$run/before")" ] || fail "the terminal was not switched to single keys"
tm send-keys C-z
wait_until '[ "$(stty -g <"$tty")" = "$(cat "$run/before")" ]' 50 ||
  fail "a stop did not give the terminal back"
kill -CONT "$(cat "$run/pid")"
wait_until '[ "$(stty -g <"$tty")" = "$raw" ]' 50 || fail "going on did not take the terminal again"
for k in a b c d; do
  tm send-keys "$k"
  sleep 0.3
done
wait_until finished 100 || fail "the program did not go on after the stop"
[ "$(status)" = 0 ] || fail "exit status $(status) after a stop"
expect_terminal_restored
echo ok

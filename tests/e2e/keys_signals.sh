#!/usr/bin/env bash
# Every way out gives the terminal back: Ctrl+C and Ctrl+\ end the program with their signal's
# status, so do SIGTERM and every other signal that ends a process, also many in a burst; a
# hang-up is the console's close and the program runs through to 0.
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

# Every other signal whose default action ends the process: the terminal is given back and the
# status stays the signal's.
for signal in USR1 USR2 ALRM VTALRM PROF XCPU XFSZ SYS TRAP IO PWR STKFLT RTMIN RTMAX; do
  term_start "signal-$signal"
  term_wait_screen 1 || fail "no chart"
  kill -"$signal" "$PROGRAM_PID"
  term_wait_end || fail "SIG$signal did not end the program"
  [ "$(term_status)" = $((128 + $(kill -l "$signal"))) ] ||
    fail "SIG$signal gave status $(term_status)"
  expect_terminal_restored
done

# A burst of Ctrl+C, each a SIGINT at once, that the program's threads take in turn: the terminal
# is back before any of them ends the process. Before, a third of the runs kept the modes. The
# ten are put into the terminal's input in one go (TIOCSTI), or typed by tmux where the system
# refuses that.
interrupt_burst() {
  python3 -c 'import fcntl, sys, termios
with open(sys.argv[1], "wb", buffering=0) as tty:
    for _ in range(10):
        fcntl.ioctl(tty, termios.TIOCSTI, b"\x03")' "$(term_tty)" 2>/dev/null ||
    term_press C-c C-c C-c C-c C-c C-c C-c C-c C-c C-c
}
for try in $(seq 20); do
  term_start "interrupts-$try"
  term_wait_screen 1 || fail "no chart"
  interrupt_burst
  term_wait_end || fail "ten Ctrl+C did not end the program"
  [ "$(term_status)" = 130 ] || fail "ten Ctrl+C gave status $(term_status)"
  expect_terminal_restored
done

term_start hangup
term_wait_screen 1 || fail "no chart"
kill -HUP "$PROGRAM_PID"
term_wait_end || fail "a hang-up left the program waiting"
[ "$(term_status)" = 0 ] || fail "a hang-up gave status $(term_status)"
expect_terminal_restored

echo ok

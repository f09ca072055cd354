#!/usr/bin/env bash
# The terminal back end through the public interface, in a real terminal (tmux): a program of the
# library's own (backends_check.c) prints "Привет, мир" in UTF-8 and waits for a key; the key
# ends the wait with its code and text, Ctrl+C arrives as an interrupt event unless the program
# asked for Ctrl+C to end it, a program that keeps its signals finds none of them changed, an
# input that has ended is no input, and every way out leaves the terminal's settings as they were.
#   backends_terminal.sh BACKENDS_CHECK
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/../e2e/lib/e2e.sh"

greeting_shown() { term_received | grep -q 'Привет, мир'; }

# NAME ARG...: the program in a fresh pane, up to its wait.
start_waiting() {
  local name=$1
  shift
  term_start "$name" -- terminal "$WORK/$name.report" "$@"
  wait_until 30 greeting_shown || fail "$name: the greeting did not come to the terminal"
  term_finished && fail "$name: the program ended before its wait: $(cat "$WORK/$name.report")"
}

# NAME STATUS REPORT: the end of the run.
expect_end() {
  term_wait_end || fail "$1: the program did not end"
  [ "$(term_status)" = "$2" ] || fail "$1: exit status $(term_status), not $2"
  if [ -n "$3" ]; then
    [ "$(cat "$WORK/$1.report" 2>/dev/null)" = "$3" ] ||
      fail "$1: the wait ended with \"$(cat "$WORK/$1.report" 2>/dev/null)\", not \"$3\""
  fi
  expect_terminal_restored
}

start_waiting key
pane_text | grep -q '^Привет, мир$' || fail "the pane does not show the greeting: $(pane_text)"
expect_no_garbage
term_press x
expect_end key 0 "KEY 120 x"
echo "a key ends the wait with its code and text; the terminal's settings are as before"

start_waiting cyrillic-key
term_type 'ж'
expect_end cyrillic-key 0 "KEY 166 ж"
echo "a Cyrillic key comes as its code page 866 code and its UTF-8 text"

start_waiting interrupt
term_press C-c
expect_end interrupt 0 "INTERRUPT 0 "
echo "Ctrl+C arrives as an interrupt event, and the program ends as it chooses"

start_waiting interrupt-ends interrupt-ends
term_press C-c
expect_end interrupt-ends 130 ""
[ ! -e "$WORK/interrupt-ends.report" ] || fail "Ctrl+C with GLZ_OPEN_INTERRUPT_ENDS ended only the wait"
echo "with GLZ_OPEN_INTERRUPT_ENDS Ctrl+C ends the process (status 130), the terminal given back"

# (Its Ctrl+C is its own SIGINT then: no handler of the library turns it into an event.)
start_waiting keep-signals keep-signals
term_press x
expect_end keep-signals 0 "KEY 120 x"
echo "with GLZ_OPEN_KEEP_SIGNALS no signal is caught or ignored that was not before"

# Input that has ended (here: none at all) is no key that can come.
term_start no-input --stdin /dev/null -- terminal "$WORK/no-input.report"
term_wait_end || fail "no-input: the wait did not end with the input"
[ "$(term_status)" = 1 ] || fail "no-input: exit status $(term_status), not 1"
grep -q '^FAILED no input can come: glz_wait_key: ' "$WORK/no-input.report" ||
  fail "no-input: the wait ended with \"$(cat "$WORK/no-input.report")\", not GLZ_ERROR_NO_INPUT"
expect_terminal_restored
echo "a wait whose input has ended is GLZ_ERROR_NO_INPUT, at once"

term_start wake -- terminal "$WORK/wake.report" wake
expect_end wake 0 "WAKE 0 "
greeting_shown || fail "wake: no greeting"
echo "glz_wake from another thread ends the wait"

# Another thread of the program closes the screen while the main thread waits for a key: the wait
# ends, saying the screen was closed, the terminal is given back, and a line typed after it goes
# to the program's own read, not to the closed screen.
main_thread_waits() { grep -qE 'poll|select|futex' "/proc/$PROGRAM_PID/task/$PROGRAM_PID/wchan" 2>/dev/null; }
start_waiting close-from-thread close-from-thread
wait_until 30 main_thread_waits || fail "close-from-thread: the main thread is not in its wait"
touch "$WORK/close-from-thread.report.close"
wait_until 30 test -s "$WORK/close-from-thread.report" ||
  fail "close-from-thread: a close from another thread did not end the wait"
[ "$(cat "$WORK/close-from-thread.report")" = "CLOSED no input can come" ] ||
  fail "close-from-thread: the wait ended with \"$(cat "$WORK/close-from-thread.report")\""
term_type 'after the close'
term_press Enter
expect_end close-from-thread 0 "CLOSED no input can come"
echo "a close from another thread ended the wait with GLZ_ERROR_NO_INPUT and gave the terminal back"

start_waiting terminate
kill -TERM "$PROGRAM_PID"
expect_end terminate 143 ""
echo "SIGTERM ends the program with its status, the terminal given back"

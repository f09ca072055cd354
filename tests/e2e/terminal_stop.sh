#!/usr/bin/env bash
# Ctrl+Z: under a job-control shell the program stops, the terminal is given back while it is
# stopped and taken again when it goes on (fg). Where no stop can happen (the program is the
# pane's own command, `exec glifoza`, or its process group has no shell to continue it) the
# terminal keeps the program's single keys without echo, and one key still ends the wait.
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

# What the terminal received between the first chart and the next screen's chart: a key typed
# during the wait would be echoed here.
after_first_chart() {
  python3 -c '
import sys
out = open(sys.argv[1], "rb").read().decode("utf-8", "replace")
end = out.find("\u25a0  \u00a0  ") + 5
print(out[end:out.find("\u263a", end)] if end >= 5 else "")' "$run/out"
}

# --- exec glifoza in a tmux pane: the program is a session leader, whose stop the kernel discards
term_start_command exec "$bin"
term_wait_screen 1 || fail "no chart"
tty=$(term_tty)
raw=$(term_settings)
stty -a <"$tty" | grep -q -- '-echo ' || fail "the terminal echoes keys before Ctrl+Z"
term_press C-z
expect_still_waiting
program_stopped && fail "the pane's own command was stopped: nothing can continue it"
term_settings_are "$raw" || fail "Ctrl+Z gave the terminal back for a stop that cannot happen"
term_type z
term_wait_prompts 1 || fail "one key after Ctrl+Z did not end the wait"
after_first_chart | grep -q z && fail "the key typed after Ctrl+Z was echoed"

# --- a process group without a job-control shell (the pane's shell runs it as a plain command)
term_start orphaned
term_wait_screen 1 || fail "no chart"
tty=$(term_tty)
raw=$(term_settings)
term_press C-z
expect_still_waiting
program_stopped && fail "the program was stopped although nothing can continue it"
wait_until 10 term_settings_are "$raw" || fail "the terminal was not taken again after a stop that did not happen"
term_type z
term_wait_prompts 1 || fail "one key after Ctrl+Z did not end the wait"
after_first_chart | grep -q z && fail "the key typed after Ctrl+Z was echoed"
term_press_until_end z
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
expect_terminal_restored

# --- under a job-control shell: the stop gives the terminal back until the program goes on. The
# program is the shell's job by itself, as when a person types its name; the shell's own commands
# before and after it keep the terminal's settings and the exit status.
term_start_in_shell job-control
term_wait_screen 1 || fail "no chart"
raw=$(term_settings)
[ "$raw" != "$(cat "$run/before")" ] || fail "the terminal was not switched to single keys"
term_press C-z
wait_until 10 program_stopped || fail "Ctrl+Z under a job-control shell did not stop the program"
wait_until 10 term_settings_are "$(cat "$run/before")" || fail "a stop did not give the terminal back"
stop_reported() { term_received | grep -q 'Stopped'; }
wait_until 10 stop_reported || fail "the shell did not report the stop"
term_shell_command fg
wait_until 10 term_settings_are "$raw" || fail "going on did not take the terminal again"
term_key_per_screen a b c d
term_shell_end
term_wait_end || fail "the program did not go on after the stop"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status) after a stop"
expect_terminal_restored
echo ok

#!/usr/bin/env bash
# Ctrl+Z: under a job-control shell the program stops, the terminal is given back while it is
# stopped and taken again when it goes on (fg). Where no stop can happen (the program is the
# pane's own command, `exec glifoza`, or its process group has no shell to continue it) the
# terminal keeps the program's single keys without echo, and one key still ends the wait.
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

settings_are() { [ "$(stty -g <"$tty")" = "$1" ]; }
process_state() { awk '/^State:/ {print $2}' "/proc/$PROGRAM_PID/status" 2>/dev/null; }
stopped() { [ "$(process_state)" = T ]; }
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
raw=$(stty -g <"$tty")
stty -a <"$tty" | grep -q -- '-echo ' || fail "the terminal echoes keys before Ctrl+Z"
term_press C-z
expect_still_waiting
stopped && fail "the pane's own command was stopped: nothing can continue it"
settings_are "$raw" || fail "Ctrl+Z gave the terminal back for a stop that cannot happen"
term_type z
term_wait_prompts 1 || fail "one key after Ctrl+Z did not end the wait"
after_first_chart | grep -q z && fail "the key typed after Ctrl+Z was echoed"

# --- a process group without a job-control shell (the pane's shell runs it as a plain command)
term_start orphaned
term_wait_screen 1 || fail "no chart"
tty=$(term_tty)
raw=$(stty -g <"$tty")
term_press C-z
expect_still_waiting
stopped && fail "the program was stopped although nothing can continue it"
wait_until 10 settings_are "$raw" || fail "the terminal was not taken again after a stop that did not happen"
term_type z
term_wait_prompts 1 || fail "one key after Ctrl+Z did not end the wait"
after_first_chart | grep -q z && fail "the key typed after Ctrl+Z was echoed"
term_press_until_end z
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
expect_terminal_restored

# --- under a job-control shell: the stop gives the terminal back until the program goes on. The
# program is the shell's job by itself, as when a person types its name; the shell's own commands
# before and after it keep the terminal's settings and the exit status.
term_start_command job-control env PS1='shell> ' bash --norc --noprofile --noediting -i
shell_prompts() { term_received | grep -o 'shell> ' | wc -l; }
prompts_at_least() { [ "$(shell_prompts)" -ge "$1" ]; }
shell_command() {  # TEXT: typed once the shell's next prompt shows
  local before=$prompts_seen
  wait_until 30 prompts_at_least $((before + 1)) || fail "no shell prompt"
  prompts_seen=$((before + 1))
  term_type "$1"
  term_press Enter
}
prompts_seen=0
shell=$PROGRAM_PID
shell_command "stty -g >'$run/before'"
shell_command "'$bin'"
the_program() { PROGRAM_PID=$(ps -o pid= --ppid "$shell" | tr -d ' ') && [ -n "$PROGRAM_PID" ]; }
wait_until 30 the_program || fail "the program did not start"
term_wait_screen 1 || fail "no chart"
tty=$(term_tty)
raw=$(stty -g <"$tty")
[ "$raw" != "$(cat "$run/before")" ] || fail "the terminal was not switched to single keys"
term_press C-z
wait_until 10 stopped || fail "Ctrl+Z under a job-control shell did not stop the program"
wait_until 10 settings_are "$(cat "$run/before")" || fail "a stop did not give the terminal back"
stop_reported() { term_received | grep -q 'Stopped'; }
wait_until 10 stop_reported || fail "the shell did not report the stop"
shell_command fg
wait_until 10 settings_are "$raw" || fail "going on did not take the terminal again"
term_key_per_screen a b c d
shell_command "echo \$? >'$run/status'; stty -g >'$run/after'"
term_wait_end || fail "the program did not go on after the stop"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status) after a stop"
expect_terminal_restored
echo ok

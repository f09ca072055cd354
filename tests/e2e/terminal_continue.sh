#!/usr/bin/env bash
# Ctrl+Z, lines printed by the shell, fg: the next screen continues below the shell's lines, not
# over them (the program asks the terminal where its cursor is again after going on).
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

pane_has_line() { pane | sed "s/ *$//" | grep -q -x -- "$1"; }
# The number of the pane's first line (scroll-back included) that matches the pattern.
line_of() { pane | grep -n -m1 -- "$1" | cut -d: -f1; }

term_start_in_shell job-control
term_wait_screen 1 || fail "no chart"
raw=$(term_settings)
term_press C-z
wait_until 10 program_stopped || fail "Ctrl+Z under a job-control shell did not stop the program"
stop_reported() { term_received | grep -q 'Stopped'; }
wait_until 10 stop_reported || fail "the shell did not report the stop"
term_shell_command 'echo first-shell-line; echo second-shell-line'
wait_until 10 pane_has_line second-shell-line || fail "the shell did not print its lines"
term_shell_command fg
wait_until 10 term_settings_are "$raw" || fail "going on did not take the terminal again"
term_key_on 1 x
term_wait_prompts 1 || fail "no second screen after fg"

for line in first-shell-line second-shell-line; do
  pane_has_line "$line" || fail "the shell's line '$line' was printed over"
done
pane | grep -q -E 'shell> fg$' || fail "the shell's fg line was printed over"
shell_end=$(line_of 'second-shell-line')
# The second screen's chart: its first full row of codes (16 to 31).
second_chart=$(pane | grep -n -- '►  ◄  ↕' | sed -n 2p | cut -d: -f1)
[ -n "$second_chart" ] || fail "no second chart in the pane"
[ "$second_chart" -gt "$shell_end" ] || fail "the second screen starts above the shell's lines"

term_key_per_screen --from 2 x x x
term_shell_end
term_wait_end || fail "the shell did not report the end"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
expect_terminal_restored
echo ok

#!/usr/bin/env bash
# The Windows program in the Windows console that Wine gives it in a tmux pane, and with its
# standard streams redirected, held against the Linux build:
#   console_screens.sh GLIFOZA_EXE LINUX_BUILD
# - redirected to a file without a display: status 0, the 2524 bytes the Linux build writes
#   (tests/e2e/expected/redirected-output.bin, of which the first screen is 817), nothing on
#   standard error; a pipe closed early, input from a pipe, and NUL as input and output change
#   nothing but what is written;
# - in the console: the first screen shows the chart exactly as the Linux terminal shows it;
#   a letter, Enter, another letter and a digit end the waits one screen after the other
#   (graphics modes without a display come to the console as text); the run ends with status 0
#   and the terminal's settings as they were. (A lone Esc is not sent: Wine's terminal console
#   holds it as the start of a sequence until the next byte comes.);
# - Ctrl+C on the chart ends the run with the interrupt's status (STATUS_CONTROL_C_EXIT, whose
#   low byte the shell sees), the terminal's settings given back;
# - the terminal closed under a waiting program (a hang-up): it ends.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/lib/e2e.sh"
source "$here/lib/wine_window.sh"
linux_build=$(realpath "$2")
wine_window_setup "$1" "$linux_build/tests/expected_picture"
exe=$(realpath "$1")
expected=$here/../e2e/expected/redirected-output.bin
unset DISPLAY

# ---- Redirected
timeout 60 wine "$exe" </dev/null >"$WORK/out" 2>"$WORK/err"; rc=$?
[ $rc = 0 ] || fail "redirected run: status $rc"
cmp "$expected" "$WORK/out" || fail "the redirected bytes differ from the Linux build's"
[ "$(stat -c %s "$WORK/out")" = 2524 ] || fail "the redirected run wrote $(stat -c %s "$WORK/out") bytes"
run_without_display "$linux_build/glifoza" </dev/null >"$WORK/linux.out"
cmp "$WORK/linux.out" "$WORK/out" || fail "the Linux build's own run wrote other bytes"
[ ! -s "$WORK/err" ] || fail "something was printed on standard error: $(head -c 300 "$WORK/err")"
timeout 60 wine "$exe" </dev/null | head -c 5 >/dev/null; rc=${PIPESTATUS[0]}
[ $rc = 0 ] || fail "pipe closed early: status $rc"
printf 'abc' | timeout 60 wine "$exe" >"$WORK/out3"; rc=$?
[ $rc = 0 ] || fail "three keys then the input's end: status $rc"
cmp -s "$expected" "$WORK/out3" || fail "keys from a pipe changed the output"
timeout 60 wine "$exe" </dev/null >/dev/null; rc=$?
[ $rc = 0 ] || fail "output to /dev/null: status $rc"
# Windows' own NUL device, as cmd gives it to the program.
timeout 60 wine cmd /c "$(winepath -w "$exe") <NUL >NUL"; rc=$?
[ $rc = 0 ] || fail "NUL as input and output: status $rc"

# ---- In the console
chart_shown() { grep -q '■' <<<"$(pane_text)"; }
prompts() { tm capture-pane -p -S -3000 | grep -c 'Нажмите'; }
prompts_at_least() { [ "$(prompts)" -ge "$1" ]; }
term_start console
wait_until 60 chart_shown || fail "the chart did not show in the console"
wine_chart=$(pane_text)
# The Linux build's first screen in a pane of the same size, for the same cells.
saved_bin=$bin
bin=$linux_build/glifoza
term_start linux
wait_until 30 chart_shown || fail "the Linux build's chart did not show"
linux_chart=$(pane_text)
term_kill
[ "$wine_chart" = "$linux_chart" ] ||
  fail "the console's chart differs from the Linux terminal's: $(diff <(echo "$linux_chart") <(echo "$wine_chart") | head -20)"
bin=$saved_bin

# Wine's console repaints the pane rather than scrolling it: a screen is known by new output
# that has then stopped coming (its wait has begun), the last one by its credit line.
out_size() { stat -c %s "$run/out" 2>/dev/null || echo 0; }
grown_past() { [ "$(out_size)" -gt "$1" ]; }
quiet() {
  local size
  size=$(out_size)
  sleep 0.5
  [ "$(out_size)" = "$size" ]
}
key_to_next_screen() {  # KIND KEY WHAT
  local before
  before=$(out_size)
  "$1" "$2"
  wait_until 30 grown_past "$before" || fail "$3 did not end the wait"
  wait_until 30 quiet || fail "the screen after $3 did not come to rest"
}
term_start keys
wait_until 60 chart_shown || fail "no chart"
wait_until 30 quiet || fail "the chart did not come to rest"
expect_still_waiting 1
key_to_next_screen term_type k "a letter"
wait_until 10 prompts_at_least 1 || fail "no prompt on the second screen"
key_to_next_screen term_press Enter "Enter"
expect_still_waiting 1
key_to_next_screen term_type x "a second letter"
wait_until 10 eval "grep -q 'Глифоза' <<<\"\$(pane_text)\"" || fail "no credit line on the last screen"
expect_still_waiting 1
term_type 7
term_wait_end 30 || fail "a digit did not end the last wait"
[ "$(term_status)" = 0 ] || fail "status $(term_status) after the last screen"
expect_terminal_restored
expect_no_process_left

term_start interrupt
wait_until 60 chart_shown || fail "no chart"
term_press C-c
term_wait_end 30 || fail "Ctrl+C did not end the run"
[ "$(term_status)" = $((0xC000013A & 0xFF)) ] || fail "status $(term_status) after Ctrl+C"
expect_terminal_restored
expect_no_process_left

# The terminal closed under a waiting program: the pane's process is the program itself, which
# the hang-up reaches as it reaches a shell's job. (Wine's terminal console sends no close
# notification of its own; it stays as long as its process does.)
term_start_command closed wine "$exe"
wait_until 60 chart_shown || fail "no chart"
pid=$PROGRAM_PID
term_kill
wait_until 30 eval "! kill -0 $pid 2>/dev/null" ||
  fail "the program outlived its console: $(ps -o pid=,stat=,args= -p "$pid")"
echo PASS

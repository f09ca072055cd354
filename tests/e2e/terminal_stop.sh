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

# The program as the pane's own command: a session leader, whose stop the kernel discards.
start_as_pane_command() {
  [ -n "$e2e_socket" ] && tm kill-server 2>/dev/null
  run="$WORK/$1"
  mkdir -p "$run"
  e2e_socket="glifoza-e2e-$$-$1"
  e2e_sockets+=("$e2e_socket")
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANG=C.UTF-8 SDL_AUDIODRIVER=dummy \
    tmux -u -L "$e2e_socket" -f "$WORK/tmux.conf" new-session -d -x 80 -y 25 \
    "while [ ! -e '$run/go' ]; do sleep 0.02; done; exec '$bin'" || fail "tmux did not start"
  tm pipe-pane -o "cat >>'$run/out'" || fail "tmux did not record the pane"
  PROGRAM_PID=$(tm display-message -p '#{pane_pid}')
  : >"$run/go"
}

# --- exec glifoza in a tmux pane
start_as_pane_command exec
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

# --- under a job-control shell: the stop gives the terminal back until the program goes on
[ -n "$e2e_socket" ] && tm kill-server 2>/dev/null
run="$WORK/job-control"
mkdir -p "$run"
: >"$run/before-text"
e2e_socket="glifoza-e2e-$$-job-control"
e2e_sockets+=("$e2e_socket")
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANG=C.UTF-8 SDL_AUDIODRIVER=dummy PS1='$ ' \
  tmux -u -L "$e2e_socket" -f "$WORK/tmux.conf" new-session -d -x 80 -y 25 \
  "bash --norc --noprofile --noediting -i" || fail "tmux did not start"
tm pipe-pane -o "cat >>'$run/out'" || fail "tmux did not record the pane"
term_type "bash --norc --noprofile '$e2e_lib/pane_run.sh' '$run' - - '$bin'"
term_press Enter
: >"$run/go"
wait_until 30 test -s "$run/pid" || fail "the program did not start"
PROGRAM_PID=$(cat "$run/pid")
term_wait_screen 1 || fail "no chart"
tty=$(term_tty)
raw=$(stty -g <"$tty")
[ "$raw" != "$(cat "$run/before")" ] || fail "the terminal was not switched to single keys"
term_press C-z
wait_until 10 stopped || fail "Ctrl+Z under a job-control shell did not stop the program"
wait_until 10 settings_are "$(cat "$run/before")" || fail "a stop did not give the terminal back"
term_type fg
term_press Enter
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

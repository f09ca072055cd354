#!/usr/bin/env bash
# A display that misbehaves without dying: the X server stopped for 5 s (SIGSTOP, then SIGCONT)
# while the program waits in its window and while it switches from one window to the next, and a
# server that refuses the program (its cookie is wrong). Never a hang, a crash, a library
# complaint in the terminal, or a terminal left in single-key mode: the stopped server's run goes
# on in its windows once the server does, the refused one runs in the terminal.
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"
make_expected_pictures

expect_clean_end() {  # WHAT
  term_wait_end || fail "$1: the program still runs after its last key"
  [ "$(term_status)" = 0 ] || fail "$1: status $(term_status)"
  expect_terminal_restored
  expect_no_process_left
  expect_no_garbage
  if pane | grep -i -E 'X Error|XIO|X connection|Xlib|authori|protocol|error|fatal'; then
    fail "$1: a library complaint reached the terminal"
  fi
}

# The server stopped for 5 s: while the 640x350 window waits, or just after its key, so that
# the switch to the 640x480 window meets the stopped server.
for when in waiting switching; do
  start_xvfb || fail "no X server"
  term_start "stopped-$when" DISPLAY="$DISPLAY"
  term_key_on 1 x
  wait_window_screen 2 || fail "$when: no 640x350 window"
  [ "$when" = switching ] && window_key "$WINDOW"
  kill -STOP "$XVFB_PID"
  expect_still_waiting 5
  kill -CONT "$XVFB_PID"
  if [ "$when" = waiting ]; then
    wait_window_screen 2 || fail "$when: the window does not show screen 2 once the server goes on"
    window_key "$WINDOW"
  fi
  wait_window_screen 3 || fail "$when: no 640x480 window once the server goes on"
  window_key "$WINDOW"
  wait_window_screen 4 || fail "$when: no credit line in the window"
  window_key "$WINDOW"
  expect_clean_end "server stopped while $when"
  [ "$(term_prompts)" = 0 ] || fail "$when: screens came to the terminal, though the display lived"
  echo "server stopped for 5 s while $when: the run went on in its windows, status 0"
  stop_xvfb
done

# A server that refuses the program: every screen in the terminal.
display=$(absent_display) || fail "no free display number"
: >"$WORK/server.auth"
: >"$WORK/client.auth"
xauth -q -f "$WORK/server.auth" add "$display" . "$(mcookie)" || fail "xauth failed"
xauth -q -f "$WORK/client.auth" add "$display" . "$(mcookie)" || fail "xauth failed"
Xvfb "$display" -auth "$WORK/server.auth" -nolisten tcp -noreset >/dev/null 2>&1 &
XVFB_PID=$!
wait_until 30 test -e "/tmp/.X11-unix/X${display#:}" || fail "Xvfb did not start on $display"
term_start refused DISPLAY="$display" XAUTHORITY="$WORK/client.auth"
term_key_on 1 x
for prompt in 1 2 3; do
  term_wait_prompts "$prompt" || fail "refused: screen $((prompt + 1)) did not come to the terminal"
  term_press y
done
expect_clean_end "server refusing the program"
term_received | grep -q -F "$(demo_text Credit)" || fail "refused: no credit line in the terminal"
echo "server refusing the program: every screen in the terminal, status 0"
echo ok

#!/usr/bin/env bash
# The demonstration where threads cannot be created, and where memory runs out after a number of
# allocations, in a terminal and with a display: each run goes on in the terminal to its end
# (status 0) or ends with its message and status 1, never by a signal; the terminal's settings are
# as before either way.
#   demonstration_limits.sh GLIFOZA FAILURE_PRELOAD
set -u
bin=$(realpath "$1")
preload=$(realpath "$2")
[ -f "$preload" ] || { echo "FAIL: no library $2 to preload" >&2; exit 1; }
source "$(dirname "$0")/../e2e/lib/e2e.sh"

first_screen_or_end() { term_finished || [ "$(term_screen)" -ge 1 ]; }

# A key for whichever screen waits, the terminal's or a window's; again until the run has ended.
# A key more than the screens need is read by nobody.
press_until_end() {
  local i id
  for ((i = 0; i < 40; i++)); do
    term_finished && return 0
    term_press Space
    if [ -n "${DISPLAY:-}" ]; then
      for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        window_keys "$id" space 2>/dev/null
      done
    fi
    wait_until 2 term_finished && return 0
  done
  return 1
}

# One run in the terminal with the limit given as VAR=value: the screens' keys until the end.
limited_run() {
  local name=$1
  shift
  term_start "$name" E2E_PRELOAD="$preload" "$@"
  wait_until 30 first_screen_or_end || fail "$name: nothing came to the terminal"
  # A screen that does not wait for its key is no screen: the run either waits now, or has ended
  # with its message. (The pause gives a screen that does not wait the time to go by.)
  term_finished || sleep 0.5
  if term_finished; then
    [ "$(term_status)" = 1 ] || fail "$name: the first screen did not wait for its key"
  else
    press_until_end || fail "$name: the run did not end"
  fi
  local status
  status=$(term_status)
  case $status in
    0) echo "$name: went on to the end ($(term_prompts) prompts in the terminal)" ;;
    1) term_received | grep -aq 'glifoza: ' || fail "$name: status 1 without a message"
       echo "$name: ended with \"$(term_received | grep -ao 'glifoza: [^.]*' | head -n 1)\"" ;;
    *) fail "$name: exit status $status" ;;
  esac
  ! term_received | grep -aq 'terminate called' || fail "$name: an exception ended the process"
  expect_terminal_restored
}

limited_run no-threads GLIFOZA_TEST_NO_THREADS=1
for n in 1 3 5 8 20; do
  limited_run "memory-until-$n" GLIFOZA_TEST_MEMORY_UNTIL=$n
done

start_xvfb || fail "no X server"
limited_run window-no-threads DISPLAY="$DISPLAY" GLIFOZA_TEST_NO_THREADS=1
for n in 10 20 40 60 100; do
  limited_run "window-memory-until-$n" DISPLAY="$DISPLAY" GLIFOZA_TEST_MEMORY_UNTIL=$n
done

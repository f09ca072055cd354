#!/usr/bin/env bash
# A display that accepts the connection and never answers (a stuck server, a dead tunnel's
# socket): the window's connection has a deadline of a few seconds, after which there is no
# display; the screens that follow come to the terminal, each ended by one key, the status is 0
# and the terminal's settings are as before. Never a hang.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

# A display number from the tests' shared counter, so that no other test's server takes it
# meanwhile; its socket is bound here, and kept from the others by a lock file as a server's is.
mkdir -p /tmp/.X11-unix
for ((tries = 0; tries < 100; tries++)); do
  number=$(e2e_next_display)
  [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
  (set -o noclobber && echo "$$" >"/tmp/.X$number-lock") 2>/dev/null || continue
  e2e_on_exit "rm -f /tmp/.X$number-lock /tmp/.X11-unix/X$number"
  display=:$number
  break
done
[ -n "${display:-}" ] || fail "no free display number"
python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(16)
open(sys.argv[2], "w").close()
accepted = []
while True:
    accepted.append(server.accept()[0])  # kept open, never answered
' "/tmp/.X11-unix/X${display#:}" "$WORK/listening" &
silent=$!
e2e_on_exit "kill $silent"
wait_until 10 test -e "$WORK/listening" || fail "the silent server did not start"

term_start silent DISPLAY="$display"
term_key_per_screen Space a b c
term_wait_end || fail "the run did not end"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
[ "$(term_prompts)" = 3 ] || fail "$(term_prompts) of the three screens came to the terminal"
expect_terminal_restored
expect_no_process_left
echo "a display that never answers: no display, the screens in the terminal, status 0"

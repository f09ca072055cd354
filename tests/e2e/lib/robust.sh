# Helpers of the robustness tests: the program in a tmux pane of any size, with the environment
# the test gives it, and optionally a private X server. Source after setting bin=<path of glifoza>.

source "$(dirname "${BASH_SOURCE[0]}")/keys_tmux.sh"
source "$(dirname "${BASH_SOURCE[0]}")/window.sh"
WORK=$work  # window.sh keeps its files there

robust_cleanup() {
  [ -n "${run:-}" ] && [ -s "$run/pid" ] && kill -KILL "$(cat "$run/pid")" 2>/dev/null
  stop_xvfb
  cleanup
}
trap robust_cleanup EXIT

# start_sized_run NAME COLUMNS ROWS [VAR=value]...: the program in a fresh COLUMNS x ROWS pane,
# without a display unless the test names one. Its standard error goes to the pane, or to the
# file $stderr_file when that is set. Sets run=$work/NAME and PROGRAM_PID.
start_sized_run() {
  local name=$1 columns=$2 rows=$3 redirect=""
  shift 3
  run="$work/$name"
  mkdir -p "$run"
  [ -n "${stderr_file:-}" ] && redirect="2>'$stderr_file'"
  tm kill-server 2>/dev/null
  # A server of its own per run: the last one may still be going away under the old name.
  sock="glifoza-robust-$$-$name"
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANG=C.UTF-8 SDL_AUDIODRIVER=dummy "$@" \
    tmux -u -L "$sock" -f "$work/tmux.conf" new-session -d -x "$columns" -y "$rows" \
    "bash --norc --noprofile '$here/keys_run.sh' '$run' '$bin' $redirect"
  wait_until "[ -s '$run/pid' ]" 50 || fail "the program did not start"
  PROGRAM_PID=$(cat "$run/pid")
}

# The program's process is gone, and it left no child behind.
expect_no_process_left() {
  wait_until "! kill -0 $PROGRAM_PID 2>/dev/null" 50 || fail "process $PROGRAM_PID is still there"
  [ -z "$(ps -o pid= --ppid "$PROGRAM_PID" 2>/dev/null)" ] || fail "the program left a child"
}

# The pane, its scroll-back included, shows no control character and no replacement character:
# every printed byte arrived as a character.
expect_no_garbage() {
  pane | python3 -c '
import sys
text = sys.stdin.buffer.read().decode("utf-8", "replace")
bad = sorted({hex(ord(c)) for c in text
              if c != "\n" and (ord(c) < 0x20 or 0x7f <= ord(c) < 0xa0 or c == "\ufffd")})
sys.exit("control or replacement characters in the pane: " + " ".join(bad) if bad else 0)
' || fail "garbage in the pane"
}

# The processor time the program has used so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat" 2>/dev/null || echo 0; }

# A display number that nothing listens on.
absent_display() {
  local n
  for n in $(seq 4000 4100); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo ":$n"; return 0; }
  done
  return 1
}

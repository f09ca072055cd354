# Shared helpers of the key tests: the program in an 80x25 tmux pane of its own, with no display.
# Source after setting bin=<path of glifoza>.

work=$(mktemp -d)
sock="glifoza-keys-$$-$RANDOM"
printf 'set -g status off\nset -g remain-on-exit on\nset -g history-limit 5000\n' >"$work/tmux.conf"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

tm() { tmux -u -L "$sock" -f "$work/tmux.conf" "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- pane:" >&2
  tm capture-pane -p -S -100 >&2
  exit 1
}

# Starts a run in a fresh pane; its files go to $work/<name>/.
start_run() {
  run="$work/$1"
  mkdir -p "$run"
  tm kill-server 2>/dev/null
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LANG=C.UTF-8 \
    tmux -u -L "$sock" -f "$work/tmux.conf" new-session -d -x 80 -y 25 \
    "bash --norc --noprofile '$here/keys_run.sh' '$run' '$bin'"
  wait_until "[ -s '$run/pid' ]" 50 || fail "the program did not start"
}

# Waits (polling every 0.1 s) until the shell condition holds; at most $2 tenths of a second.
wait_until() {
  local i
  for ((i = 0; i < ${2:-100}; i++)); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

pane() { tm capture-pane -p -J -S -3000; }
prompts() { pane | grep -c 'Нажмите' || true; }
chart_shown() { pane | grep -q '■'; }
finished() { [ -s "$run/status" ]; }
status() { cat "$run/status"; }

# The terminal's settings were given back as they were.
expect_terminal_restored() {
  wait_until "[ -s '$run/after' ]" 50 || fail "no settings after the run"
  cmp -s "$run/before" "$run/after" ||
    fail "terminal settings changed: before $(cat "$run/before") after $(cat "$run/after")"
}

expect_still_waiting() {
  sleep "${1:-0.5}"
  finished && fail "the program ended without a key (status $(status))"
  return 0
}

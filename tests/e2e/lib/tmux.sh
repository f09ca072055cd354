# Shell helpers for end-to-end tests that run glifoza in a real terminal (tmux). Each test gets a
# tmux server of its own, so tests can run side by side.

tmux_socket="glifoza-test-$$"
tmux_dir=$(mktemp -d)
trap 'tmux -L "$tmux_socket" kill-server 2>/dev/null; rm -rf "$tmux_dir"' EXIT

# tmux_start COLUMNS ROWS COMMAND: a detached session "t" running COMMAND in a pane of that size.
tmux_start() {
  tmux -L "$tmux_socket" -f /dev/null new-session -d -s t -x "$1" -y "$2" "$3"
  tmux -L "$tmux_socket" set-option -t t remain-on-exit on >/dev/null
}

tmux_capture() { tmux -L "$tmux_socket" capture-pane -p -t t; }
tmux_cursor() { tmux -L "$tmux_socket" display-message -p -t t '#{cursor_x},#{cursor_y}'; }
tmux_keys() { tmux -L "$tmux_socket" send-keys -t t "$@"; }
tmux_pane_dead() { [ "$(tmux -L "$tmux_socket" display-message -p -t t '#{pane_dead}')" = 1 ]; }

# wait_until SECONDS COMMAND...: polls COMMAND every 50 ms until it succeeds.
wait_until() {
  local limit=$(( $1 * 20 )); shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

fail() { echo "FAIL: $*" >&2; exit 1; }

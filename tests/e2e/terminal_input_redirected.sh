#!/usr/bin/env bash
# Output on a terminal, keys from a pipe: the chart still starts where the terminal's cursor
# stood (below what the shell printed), each byte of the pipe is a key, and the terminal's
# settings are as before.
set -uo pipefail
bin=$1
here=$(dirname "$0")
source "$here/lib/tmux.sh"
mkfifo "$tmux_dir/keys"

tmux_start 80 25 "env -u DISPLAY -u WAYLAND_DISPLAY sh -c 'stty -g > $tmux_dir/before; printf \"one\\ntwo\\n\"; \"$bin\" < $tmux_dir/keys; echo \$? > $tmux_dir/rc; stty -g > $tmux_dir/after'"
exec {keys}>"$tmux_dir/keys"

cursor_at() { [ "$(tmux_cursor)" = "$1" ]; }
wait_until 10 cursor_at 0,20 || fail "the first screen did not end on row 20 (cursor at $(tmux_cursor))"
tmux_capture | sed 's/ *$//' | sed -n '1,2p' | diff -u <(printf 'one\ntwo\n') - || fail "the shell's lines were overwritten"
tmux_capture | sed 's/ *$//' | sed -n '3,20p' | diff -u "$here/expected/first-screen.txt" - || fail "the first screen differs"

for key in a b c d; do  # one key per wait: keys that come together end one wait
  printf '%s' "$key" >&"$keys"
  sleep 0.3
done
wait_until 10 test -s "$tmux_dir/rc" || fail "four keys from the pipe did not end the run"
[ "$(cat "$tmux_dir/rc")" = 0 ] || fail "exit status $(cat "$tmux_dir/rc")"
cmp -s "$tmux_dir/before" "$tmux_dir/after" || fail "terminal settings changed"
echo PASS

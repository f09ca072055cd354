#!/usr/bin/env bash
# The first screen as a person sees it in an 80x25 terminal: the title on row 0, the chart on rows
# 1-17, the cursor waiting on row 18. Without a display the later screens follow in the terminal;
# four keys end the run with status 0 and the terminal's settings as they were.
set -uo pipefail
bin=$1
here=$(dirname "$0")
source "$here/lib/tmux.sh"

tmux_start 80 25 "env -u DISPLAY -u WAYLAND_DISPLAY sh -c 'stty -g > $tmux_dir/before; \"$bin\" extra args; echo \$? > $tmux_dir/rc; stty -g > $tmux_dir/after'"

cursor_at() { [ "$(tmux_cursor)" = "$1" ]; }
wait_until 10 cursor_at 0,18 || fail "the cursor never reached row 18 (it is at $(tmux_cursor))"
sleep 0.3
[ "$(tmux_cursor)" = 0,18 ] || fail "the first screen did not wait for its key"

tmux_capture | sed 's/ *$//' | head -n 18 > "$tmux_dir/screen.txt"
diff -u "$here/expected/first-screen.txt" "$tmux_dir/screen.txt" || fail "the first screen differs"
[ -z "$(tmux_capture | sed -n '19,25p' | tr -d ' \n')" ] || fail "rows 18-24 are not blank"

# Three more screens without a window, each ended by a key.
for key in Space Enter a F10; do
  tmux_keys "$key"
  sleep 0.4
done
wait_until 10 test -s "$tmux_dir/rc" || fail "the program did not end after four keys"
[ "$(cat "$tmux_dir/rc")" = 0 ] || fail "exit status $(cat "$tmux_dir/rc")"
cmp -s "$tmux_dir/before" "$tmux_dir/after" || fail "terminal settings changed: $(cat "$tmux_dir/before") -> $(cat "$tmux_dir/after")"
echo "PASS"

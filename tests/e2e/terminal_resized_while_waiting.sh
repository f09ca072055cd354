#!/usr/bin/env bash
# The terminal resized while a screen waits: the terminal moves its cursor itself (a taller one
# brings scrolled-off lines back), and the next screen still follows the last one's output
# where the terminal shows it. Without a display all four screens land in the terminal; the
# terminal from the title on reads as in a run without a resize, the lines printed before the
# program are all there in order, nothing was drawn over them, and the settings come back.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

# NAME SIZE-AT-SCREEN-1 SIZE-AT-SCREEN-2 ...: the run with the pane resized (COLUMNSxROWS, or -
# for no change) while each screen waits; $WORK/NAME.text is the terminal from the title on.
run_resized() {
  local name=$1 screen=1 size
  shift
  term_start "$name" --before "$(seq 60)"$'\n'
  for size in "$@"; do
    term_wait_screen "$screen" || fail "$name: screen $screen did not come"
    term_finished && fail "$name: the program ended on screen $screen"
    if [ "$size" != - ]; then
      term_resize "${size%x*}" "${size#*x}"
      wait_until 10 eval '[ "$(tm display-message -p "#{pane_width}x#{pane_height}")" = "$size" ]' ||
        fail "$name: the pane did not become $size"
    fi
    term_press Space
    screen=$((screen + 1))
  done
  term_wait_end || fail "$name: the run did not end"
  [ "$(term_status)" = 0 ] || fail "$name: exit status $(term_status)"
  expect_terminal_restored
  term_resize 80 25
  pane | sed 's/ *$//' >"$WORK/$name.all"
  seq 60 | diff -u - <(sed -n '/^Текстовый режим$/q;p' "$WORK/$name.all" | grep . | tail -n 60) >&2 ||
    fail "$name: the lines before the program are no longer all there"
  # From the title to the last line written (tmux's own end line and the blank rows cut).
  sed -n '/^Текстовый режим$/,$p' "$WORK/$name.all" | sed '/^Pane is dead/,$d' |
    awk 'NF { for (; blank > 0; blank--) print ""; print; next } { blank++ }' >"$WORK/$name.text"
}

run_resized unchanged - - - -
for sizes in "80x40 - - -" "80x40 80x30 - 80x45" "80x20 80x40 - -"; do
  name=resized-${sizes// /-}
  # shellcheck disable=SC2086
  run_resized "$name" $sizes
  diff -u "$WORK/unchanged.text" "$WORK/$name.text" >&2 ||
    fail "resized to $sizes: the screens do not follow one another as without a resize"
  echo "resized to $sizes while the screens waited: each screen follows the last"
done

#!/usr/bin/env bash
# No X server at all: DISPLAY unset, or naming a display nothing listens on. The whole run happens
# in the terminal, exactly as without a display, with status 0; nothing reaches standard error, so
# nothing of a library's complaints lands in the charts.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

display=$(absent_display) || fail "no free display number"
reference=""
for case in unset absent empty; do
  settings=()
  [ "$case" = absent ] && settings=(DISPLAY="$display")
  [ "$case" = empty ] && settings=(DISPLAY=)
  stderr_file="$WORK/stderr-$case"
  term_start "nodisplay-$case" --stderr "$stderr_file" "${settings[@]}"
  term_key_per_screen --still 0.3 a Enter Space F10
  term_wait_end || fail "four keys did not end the run ($case)"
  [ "$(term_status)" = 0 ] || fail "status $(term_status) ($case)"
  expect_terminal_restored
  expect_no_process_left
  [ -s "$stderr_file" ] && fail "standard error got: $(head -c 300 "$stderr_file") ($case)"
  [ "$(term_prompts)" = 3 ] || fail "$(term_prompts) prompts in the terminal, not 3 ($case)"
  [ "$(pane | grep -c 'Нажмите')" = 3 ] || fail "the pane does not show 3 prompts ($case)"
  # Trailing blank rows and tmux's own last line depend on when the pane was captured.
  pane | grep -v "^Pane is dead" | sed 's/ *$//' | awk 'NF { for (; n > 0; n--) print ""; print; next } { n++ }' \
    >"$WORK/pane-$case"
  if [ -z "$reference" ]; then
    reference="$WORK/pane-$case"
  else
    diff "$reference" "$WORK/pane-$case" >&2 ||
      fail "the terminal shows otherwise than with DISPLAY unset ($case)"
  fi
done
echo ok

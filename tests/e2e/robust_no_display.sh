#!/usr/bin/env bash
# No X server at all: DISPLAY unset, or naming a display nothing listens on. The whole run happens
# in the terminal, exactly as without a display, with status 0; nothing reaches standard error, so
# nothing of a library's complaints lands in the charts.
set -u
bin=$1
source "$(dirname "$0")/lib/robust.sh"

display=$(absent_display) || fail "no free display number"
reference=""
for case in unset absent empty; do
  settings=()
  [ "$case" = absent ] && settings=(DISPLAY="$display")
  [ "$case" = empty ] && settings=(DISPLAY=)
  stderr_file="$work/stderr-$case"
  start_sized_run "nodisplay-$case" 80 25 "${settings[@]}"
  wait_until chart_shown 100 || fail "no chart ($case)"
  for k in a Enter Space F10; do
    expect_still_waiting 0.3
    tm send-keys "$k"
    wait_until "[ \"\$(prompts)\" -ge 1 ] || finished" 50
  done
  wait_until finished 100 || fail "four keys did not end the run ($case)"
  [ "$(status)" = 0 ] || fail "status $(status) ($case)"
  expect_terminal_restored
  expect_no_process_left
  [ -s "$stderr_file" ] && fail "standard error got: $(head -c 300 "$stderr_file") ($case)"
  [ "$(prompts)" = 3 ] || fail "$(prompts) prompts in the terminal, not 3 ($case)"
  # Trailing blank rows and tmux's own last line depend on when the pane was captured.
  pane | grep -v "^Pane is dead" | sed 's/ *$//' | awk 'NF { for (; n > 0; n--) print ""; print; next } { n++ }' \
    >"$work/pane-$case"
  if [ -z "$reference" ]; then
    reference="$work/pane-$case"
  else
    diff "$reference" "$work/pane-$case" >&2 ||
      fail "the terminal shows otherwise than with DISPLAY unset ($case)"
  fi
done
echo ok

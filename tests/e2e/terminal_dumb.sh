#!/usr/bin/env bash
# On a terminal that names itself dumb (TERM=dumb: an editor's shell buffer, a serial console, a
# log) the program sends no escape sequence at all: no cursor query, no cursor movement, no
# erasing; the screens go out as plain lines, the control codes acting through carriage
# returns, backspaces and line breaks. Where the terminal does follow them (tmux here), it shows
# the same as in a run with cursor movement. With keys typed and with standard input redirected.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

plain=$bin
printf '#!/bin/sh\nTERM=dumb exec %q "$@"\n' "$plain" >"$WORK/glifoza-dumb"
chmod +x "$WORK/glifoza-dumb"

for input in keys redirected; do
  stdin=()
  [ "$input" = redirected ] && stdin=(--stdin /dev/null)
  for kind in plain dumb; do
    bin=$plain
    [ "$kind" = dumb ] && bin=$WORK/glifoza-dumb
    term_start "$kind-$input" "${stdin[@]}"
    [ "$input" = keys ] && term_key_per_screen a b c d
    term_wait_end || fail "$kind, $input: the run did not end"
    [ "$(term_status)" = 0 ] || fail "$kind, $input: exit status $(term_status)"
    expect_terminal_restored
    terminal_after_end >"$WORK/$kind-$input.text"
  done
  ! grep -q $'\x1b' "$run/out" || fail "dumb, $input: escape sequences were sent: $(grep -ao $'\x1b[^a-zA-Z]*[a-zA-Z]' "$run/out" | sort | uniq -c | head -5 | tr '\033' E)"
  grep -q 'Глифоза' "$WORK/dumb-$input.text" || fail "dumb, $input: the last screen is missing"
  diff -u "$WORK/plain-$input.text" "$WORK/dumb-$input.text" >&2 ||
    fail "dumb, $input: the terminal shows something else than with cursor movement"
  echo "dumb, $input: plain lines, no escape sequence, the same screens"
done

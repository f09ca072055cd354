#!/usr/bin/env bash
# The program's output through a pager (`glifoza | less`) that shares the terminal with it: each
# takes the terminal's modes when it starts and puts back what it found when it ends, in either
# order. Whichever started first, the shell gets its own modes back: the program gives back only
# modes that are still its own. Once the pager has quit, nobody can see what the program prints,
# so its waits in the terminal end by themselves and the shell's prompt comes back.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

# A pager as far as the terminal sees it: less's modes while it reads, those it found after `q`.
cat >"$WORK/pager" <<'PAGER'
found=$(stty -g </dev/tty)
stty -echo -icanon min 1 </dev/tty
: >"$1/pager-ready"
cat <&0 >"$1/paged" &  # (an explicit standard input: a job in the background gets /dev/null)
while [ ! -e "$1/pager-quit" ]; do sleep 0.02; done
stty "$found" </dev/tty
kill $!
PAGER
program_modes() { stty -a <"$(term_tty)" | grep -q 'min = 0'; }
pager_ready() { [ -e "$WORK/pager-ready" ]; }

for first in pager program; do
  rm -f "$WORK/pager-ready" "$WORK/pager-quit"
  term_start_command "$first-first" env PS1='shell> ' bash --norc --noprofile --noediting -i
  e2e_prompts_used=0
  term_shell_command "stty -g >'$run/before'"
  program=$(printf %q "$bin") pager="bash $(printf %q "$WORK/pager") $(printf %q "$WORK")"
  if [ "$first" = pager ]; then
    term_shell_command "sh -c 'while [ ! -e \"\$0\" ]; do sleep 0.02; done; exec \"\$1\"' \
$(printf %q "$WORK/pager-ready") $program | $pager"
  else
    term_shell_command "$program | sh -c 'while ! stty -a </dev/tty | grep -q \"min = 0\"; do sleep 0.02; \
done; exec \"\$0\" \"\$@\"' $pager"
  fi
  # The pager starts only once the program has its modes (program first), or the other way round.
  wait_until 30 pager_ready || fail "$first first: the pager did not start"
  if [ "$first" = pager ]; then
    wait_until 30 program_modes || fail "pager first: the program did not take the terminal"
    wait_until 30 test -s "$WORK/paged" || fail "pager first: no output in the pager"
  fi
  : >"$WORK/pager-quit"
  term_shell_end
  wait_until 30 test -s "$run/after" || fail "$first first: the run did not end after the pager quit"
  expect_terminal_restored
  echo "$first first: the run ended after the pager quit, the shell has its own modes"
done

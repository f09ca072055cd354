#!/usr/bin/env bash
# Every byte of a redirected standard input is a key, a NUL too: an input of nothing but NULs
# runs through every screen, in a terminal and with standard output redirected.
set -uo pipefail
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"

term_start zeros --stdin /dev/zero
term_wait_end 60 || fail "NUL bytes on standard input did not end the waits"
[ "$(term_status)" = 0 ] || fail "exit status $(term_status)"
[ "$(term_prompts)" -ge 2 ] || fail "not every screen was shown"
expect_terminal_restored

status=0
timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$bin" </dev/zero >"$WORK/out.bin" ||
  status=$?
[ "$status" = 0 ] || fail "</dev/zero >file: exit status $status (124: it waited for ever)"
[ "$(head -c 15 "$WORK/out.bin" | iconv -f CP866 -t UTF-8)" = "Текстовый режим" ] ||
  fail "the output does not start with the title"
echo ok

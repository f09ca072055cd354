#!/usr/bin/env bash
# Standard input that is no terminal: each byte is a key, and at its end every wait ends, so the
# program runs through by itself and never hangs.
set -u
bin=$(realpath "$1")
source "$(dirname "$0")/lib/e2e.sh"
work=$WORK
run() { run_without_display "$bin" "$@"; }

run </dev/null >"$work/out"
s=$?
[ $s = 0 ] || fail "</dev/null gave status $s"
[ "$(head -c 15 "$work/out" | iconv -f CP866 -t UTF-8)" = "Текстовый режим" ] ||
  fail "the title is not the output's start"

printf 'abcd' | run >"$work/out"
s=$?
[ $s = 0 ] || fail "four keys from a pipe gave status $s"

head -c 100000 /dev/urandom | run >"$work/out"
s=$?
[ $s = 0 ] || fail "random bytes from a pipe gave status $s"

yes | run >"$work/out"
s=$?
[ $s = 0 ] || fail "an endless input gave status $s"

# A pipe that stays open with nothing in it: the wait waits, and SIGTERM still ends it.
mkfifo "$work/fifo"
sleep 30 >"$work/fifo" &
writer=$!
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" <"$work/fifo" >"$work/out" &
program=$!
first_screen_out() { [ "$(stat -c %s "$work/out")" -ge 817 ] || ! kill -0 $program 2>/dev/null; }
wait_until 30 first_screen_out || fail "the first screen was not printed"
sleep 0.5
kill -0 $program 2>/dev/null || fail "the program did not wait for a key from an open pipe"
kill -TERM $program
wait $program
s=$?
kill $writer 2>/dev/null
[ $s = 143 ] || fail "SIGTERM gave status $s"
echo ok

#!/usr/bin/env bash
# A program of its own (own_program.c) in a window on a private X server, under the tools people
# run on their programs, with the suppression files the -dev package ships and nothing else:
#   - valgrind's memcheck, every definite leak an error (--errors-for-leak-kinds=definite), the
#     program built as usual;
#   - ThreadSanitizer, the program built with -fsanitize=thread against the library as it ships
#     (built without it): the window's thread and the program's meet only under the screen's
#     lock, which the library describes to the tool.
# Both must find nothing, and the program must say it did all it should.
# race_and_leak_tools.sh OWN_PROGRAM OWN_PROGRAM_TSAN SUPPRESSIONS_DIR
set -uo pipefail
[ $# = 3 ] || { echo "usage: race_and_leak_tools.sh OWN_PROGRAM OWN_PROGRAM_TSAN SUPPRESSIONS_DIR" >&2; exit 2; }
program=$(realpath "$1")
tsan_program=$(realpath "$2")
suppressions=$(realpath "$3")
source "$(dirname "$0")/../e2e/lib/e2e.sh"
command -v valgrind >/dev/null || fail "no valgrind (scripts/install-deps.sh test)"
start_xvfb || fail "no X server"
export SDL_AUDIODRIVER=dummy

valgrind --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=3 \
  --suppressions="$suppressions/valgrind.supp" --log-file="$WORK/valgrind.%p.log" \
  "$program" "$WORK/valgrind.png" </dev/null >"$WORK/valgrind.out" 2>&1
status=$?
if [ $status != 0 ] || ! grep -q "own program: ok" "$WORK/valgrind.out"; then
  cat "$WORK/valgrind.out" "$WORK"/valgrind.*.log >&2
  fail "under valgrind: status $status"
fi
echo "valgrind: $(grep -h 'ERROR SUMMARY' "$WORK"/valgrind.*.log | sed 's/^==[0-9]*== //' | sort -u | head -n 1)"

TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$suppressions/thread-sanitizer.supp" \
  "$tsan_program" "$WORK/tsan.png" </dev/null >"$WORK/tsan.out" 2>&1
status=$?
if [ $status != 0 ] || ! grep -q "own program: ok" "$WORK/tsan.out"; then
  cat "$WORK/tsan.out" >&2
  fail "under ThreadSanitizer: status $status"
fi
echo "ThreadSanitizer: no report"

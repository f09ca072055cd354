#!/usr/bin/env bash
# -h, --help and --version answer on standard output and end with status 0 before any screen is
# shown; an answer that cannot be written is status 1 with a message; any other argument
# changes nothing.
set -uo pipefail
bin=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib/e2e.sh"
dir=$WORK

# argument list | what the first line of the answer must match
cases=(
  "--help|^usage: glifoza \[-h \| --help \| --version\]$"
  "-h|^usage: glifoza \[-h \| --help \| --version\]$"
  "--version|^glifoza [0-9]+\.[0-9]+\.[0-9]+$"
  "ignored --version --help|^glifoza [0-9]"
  "--help --version|^usage: glifoza"
)
for case in "${cases[@]}"; do
  read -r -a args <<<"${case%%|*}"
  pattern=${case#*|}
  run_without_display "$bin" "${args[@]}" </dev/null >"$dir/out" 2>"$dir/err"; rc=$?
  [ "$rc" = 0 ] || fail "${args[*]}: status $rc"
  head -n 1 "$dir/out" | grep -Eq "$pattern" || fail "${args[*]}: answered $(head -c 200 "$dir/out")"
  # A demonstration that started would have printed its chart after the answer.
  [ "$(wc -l <"$dir/out")" -le 2 ] || fail "${args[*]}: more than the answer was printed"
  [ ! -s "$dir/err" ] || fail "${args[*]}: wrote on standard error: $(head -c 200 "$dir/err")"
done

# An answer that reaches nobody is status 1 with a message: a full disk, a closed standard
# output, a pipe whose reader has gone before the answer (no death by SIGPIPE).
closed_reader='import os, subprocess, sys
r, w = os.pipe()
os.close(r)
status = subprocess.call(sys.argv[1:], stdout=w)
sys.exit(128 - status if status < 0 else status)'
for where in full closed pipe; do
  for argument in --help --version; do
    case $where in
      full) run_without_display "$bin" "$argument" >/dev/full 2>"$dir/err" ;;
      closed) run_without_display "$bin" "$argument" >&- 2>"$dir/err" ;;
      pipe) run_without_display python3 -c "$closed_reader" "$bin" "$argument" 2>"$dir/err" ;;
    esac
    rc=$?
    [ "$rc" = 1 ] || fail "$argument to a $where output: status $rc"
    grep -q 'standard output' "$dir/err" || fail "$argument to a $where output: no message"
  done
done

for other in -help --helpx -V version --; do
  run_without_display "$bin" "$other" </dev/null >"$dir/out" 2>"$dir/err"; rc=$?
  [ "$rc" = 0 ] || fail "$other: status $rc"
  cmp -s "$here/expected/redirected-output.bin" "$dir/out" || fail "$other changed what the program shows"
done
echo PASS

#!/usr/bin/env bash
# -h, --help and --version answer on standard output and end with status 0 before any screen is
# shown; a failed write of the answer is status 1; any other argument changes nothing.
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

run_without_display "$bin" --version >/dev/full 2>"$dir/err"; rc=$?
[ "$rc" = 1 ] || fail "--version on a full disk: status $rc"
grep -q . "$dir/err" || fail "--version on a full disk: no message"

for other in -help --helpx -V version --; do
  run_without_display "$bin" "$other" </dev/null >"$dir/out" 2>"$dir/err"; rc=$?
  [ "$rc" = 0 ] || fail "$other: status $rc"
  cmp -s "$here/expected/redirected-output.bin" "$dir/out" || fail "$other changed what the program shows"
done
echo PASS

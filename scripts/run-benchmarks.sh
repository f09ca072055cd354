#!/usr/bin/env bash
# Runs every benchmark program and every benchmark script, one after the other, then prints the
# summary: each benchmark appends its figures to the file named by BENCH_SUMMARY, one line each,
# in the form "<figure>: <value> (goal <goal>)".
set -uo pipefail
build=${1:-build}
BENCH_SUMMARY=$(mktemp)
export BENCH_SUMMARY
trap 'rm -f "$BENCH_SUMMARY"' EXIT
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
for s in bench/*.sh; do
  [ -f "$s" ] || continue
  echo "== $(basename "$s")"
  bash "$s" "$build/glifoza"
done
echo
echo "== summary"
cat "$BENCH_SUMMARY"

#!/usr/bin/env bash
# Runs every benchmark program and every benchmark script, one after the other, then prints the
# summary: each benchmark appends its figures to the file named by BENCH_SUMMARY, one line each,
# in the form "<figure>: <value> (goal <goal>)".
set -uo pipefail
build=${1:-build}
BENCH_SUMMARY=$(mktemp)
export BENCH_SUMMARY
trap 'rm -f "$BENCH_SUMMARY"' EXIT
# The figures depend on what else the machine does: its load goes with them.
load_before=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null)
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
{
  echo "terminal grid updates vs ncurses, bytes written for the same changes: not built (goal <= 1.0x)"
  echo "the machine: $(nproc) cores, load average (1, 5, 15 min) $load_before at the start," \
    "$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null) at the end (goal none, what the figures share)"
} >>"$BENCH_SUMMARY"
echo
echo "== summary"
cat "$BENCH_SUMMARY"

#!/usr/bin/env bash
# A benchmark program hands its figure to the `make bench` summary: run with BENCH_SUMMARY set
# (as scripts/run-benchmarks.sh does), it appends a line "<figure>: <value> (goal <goal>)".
# Usage: bench_summary.sh BENCHMARK_PROGRAM BENCHMARK_FILTER
set -u
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
BENCH_SUMMARY=$summary "$1" --benchmark_filter="$2" >/dev/null || { echo "the benchmark failed"; exit 1; }
if ! grep -Eq '^[^:]+: .+ \(goal .+\)$' "$summary"; then
  echo "$(basename "$1") --benchmark_filter=$2 put no figure into the summary:"
  cat "$summary"
  exit 1
fi
cat "$summary"

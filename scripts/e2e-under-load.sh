#!/usr/bin/env bash
# The whole end-to-end suite (ctest -L e2e) RUNS times in a row (10 unless given) while every core
# is kept busy by a processor hog this script starts and stops. Prints each run's result and at
# the end "e2e under load: N passed, M failed" with the time taken.
# Usage: scripts/e2e-under-load.sh [build folder] [RUNS]. JOBS: parallel tests (6 by default).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-10}
jobs=${JOBS:-6}
[ -x "$build/glifoza" ] || { echo "no program in $build: build it first" >&2; exit 2; }

hogs=()
stop_hogs() {
  local pid
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${hogs[@]}"; do wait "$pid" 2>/dev/null; done
  hogs=()
}
trap stop_hogs EXIT
for ((i = 0; i < $(nproc); i++)); do
  nice -n 0 bash -c 'while :; do :; done' &
  hogs+=($!)
done
echo "processor hogs: ${#hogs[@]} (one a core)"

passed=0
failed=0
start=$(date +%s)
for ((run = 1; run <= runs; run++)); do
  log="$build/e2e-under-load-$run.log"
  run_start=$(date +%s)
  if (cd "$build" && ctest -L e2e -j "$jobs" --output-on-failure) >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "run $run: passed in $(($(date +%s) - run_start)) s"
  else
    failed=$((failed + 1))
    echo "run $run: FAILED in $(($(date +%s) - run_start)) s ($log):"
    grep -E '^ *[0-9]+ - |^FAIL' "$log" | sed 's/^/  /'
  fi
done
stop_hogs
echo "e2e under load: $passed passed, $failed failed ($(($(date +%s) - start)) s for $runs runs)"
[ "$failed" = 0 ]

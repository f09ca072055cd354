#!/usr/bin/env bash
# The window thread's processor time while the window shows a still picture for 5 s, under a
# private X server. Usage: bench/window_idle.sh path/to/glifoza (the benchmark is beside it).
set -euo pipefail
build=$(dirname "$(realpath "$1")")
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/lib/e2e.sh"
start_xvfb
env -u SDL_VIDEODRIVER "$build/bench/graphics_bench" --benchmark_filter=WindowThreadStillPicture \
  --benchmark_counters_tabular=true

#!/usr/bin/env bash
# The real window under a private X server, driven by the graphics benchmark: the window thread's
# processor time per full 640x480 frame (16-colour text and 256 colours, in turns), print
# throughput with the window open against a window that shows nothing, and the window thread at
# rest on a still picture.
# Usage: bench/window_frame.sh path/to/glifoza (the benchmark is build/bench/graphics_bench)
set -uo pipefail
bin=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$(dirname "$bin")/bench/graphics_bench"
source "$root/tests/e2e/lib/e2e.sh"
[ -x "$bench" ] || fail "no $bench"
start_xvfb || fail "no X server"
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy GLIFOZA_BENCH_WINDOW=1 "$bench" \
  --benchmark_filter='Window|PrintsWith' --benchmark_counters_tabular=true

#!/usr/bin/env bash
# The real window in full screen, scaled 2x and 4x, driven by the graphics benchmark: the window
# thread's processor time per full frame against the framed window at 1x in the same run, each
# scale on an X server of its own whose screen fits the 640x480 picture exactly that many times.
# Usage: bench/window_scaled.sh path/to/glifoza (the benchmark is build/bench/graphics_bench)
set -uo pipefail
bin=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$(dirname "$bin")/bench/graphics_bench"
[ -x "$bench" ] || { echo "no $bench" >&2; exit 1; }
for scale in 2 4; do
  (
    export E2E_SCREEN="$((640 * scale))x$((480 * scale))x24"
    source "$root/tests/e2e/lib/e2e.sh"
    start_xvfb || fail "no X server"
    env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy GLIFOZA_BENCH_WINDOW=1 GLIFOZA_BENCH_SCALE=$scale \
      "$bench" --benchmark_filter='WindowThreadScaled' --benchmark_counters_tabular=true
  )
done

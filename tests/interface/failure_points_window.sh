#!/usr/bin/env bash
# The window back end's allocations and thread creations failed one at a time, under a private X
# server (failure_points.cpp says what each run checks).
#   failure_points_window.sh FAILURE_POINTS FONT
set -uo pipefail
bin=$(realpath "$1")
font=$2
source "$(dirname "$0")/../e2e/lib/e2e.sh"

start_xvfb || fail "no X server"
TMPDIR=$WORK env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$bin" window "$font" ||
  fail "a failure of memory or of a thread was not answered with a status"

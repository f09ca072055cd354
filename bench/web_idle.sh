#!/usr/bin/env bash
# The web page's main-thread time while it waits on its console and on the 640x350 screen, 10 s
# each, in headless Chromium. Usage: bench/web_idle.sh [path/to/glifoza] (the native build beside
# it makes the expected pictures the page is first held against).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
[ $# -gt 0 ] && build=$(dirname "$(realpath "$1")")
if ! command -v emcmake >/dev/null || ! command -v chromium >/dev/null; then
  echo "web_idle: emscripten or chromium missing, skipped"
  exit 0
fi
WEB_CHECKS='four screens|processor time' bash "$root/tests/web/run.sh" "$build" "$root/build-web"

#!/usr/bin/env bash
# Builds the web page into build-web/site/: index.html, its script and style, glifoza.js and
# glifoza.wasm, all static files. Needs emscripten (scripts/install-deps.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-web}
jobs=${JOBS:-$(nproc)}
[ "$jobs" -gt 6 ] && jobs=6
# Debian's emscripten finds its Node modules (acorn and others) only through NODE_PATH.
if [ -z "${NODE_PATH:-}" ]; then
  for candidate in /usr/share/nodejs /usr/lib/nodejs; do
    [ -d "$candidate/acorn" ] && export NODE_PATH=$candidate && break
  done
fi
command -v emcmake >/dev/null || { echo "emscripten is missing: run scripts/install-deps.sh" >&2; exit 1; }
emcmake cmake -S platform/web -B "$dir" -DCMAKE_BUILD_TYPE=Release >"$dir.log" 2>&1 ||
  { tail -n 30 "$dir.log"; exit 1; }
cmake --build "$dir" -j "$jobs" >>"$dir.log" 2>&1 || { tail -n 40 "$dir.log"; exit 1; }
echo "web page: $dir/site/index.html"

#!/usr/bin/env bash
# The web page's test: builds the page, makes the pictures the desktop program shows, installs
# the browser driver when it is missing, and runs page_test.mjs in headless Chromium.
# tests/web/run.sh [NATIVE_BUILD_DIR] [WEB_BUILD_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
native=${1:-$root/build}
web=${2:-$root/build-web}

start=$(date +%s)
bash "$root/scripts/build-web.sh" "$web" || { echo "web page: build FAILED"; exit 1; }
echo "web page built in $(( $(date +%s) - start )) s"

tool=$native/tests/expected_picture
[ -x "$tool" ] || cmake --build "$native" --target expected_picture >/dev/null ||
  { echo "web page: no expected_picture tool in $native"; exit 1; }
expected=$(mktemp -d)
trap 'rm -rf "$expected"' EXIT
cp "$root/tests/e2e/expected/first-screen.txt" "$expected/"
"$tool" 1 < "$expected/first-screen.txt" > "$expected/screen-1.ppm" || exit 1
for n in 2 3 4; do "$tool" "$n" > "$expected/screen-$n.ppm" || exit 1; done

# The driver for the installed browser, at the versions of the lockfile.
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error) || { echo "web page: npm ci FAILED"; exit 1; }
fi
# The driver never downloads a browser of its own.
PUPPETEER_SKIP_DOWNLOAD=1 node "$here/page_test.mjs" "$web/site" "$expected"

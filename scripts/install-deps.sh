#!/usr/bin/env bash
# Installs the Debian packages glifoza needs to build and test, and only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libpng-dev zlib1g-dev xfonts-utils
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-apps imagemagick x11-utils openbox python3
  tmux libtcod-dev clang clang-format libclang-rt-14-dev git
  kbd fontconfig python3-freetype python3-fonttools xterm x11-xserver-utils lintian dpkg-dev fakeroot
  emscripten chromium fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The web page's tests drive the browser from Node; a Node that came with the machine will do.
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Several builds on one machine may install at once: they take turns, and apt waits for its lock.
exec 9>/tmp/glifoza-apt.lock
command -v flock >/dev/null && flock 9
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"

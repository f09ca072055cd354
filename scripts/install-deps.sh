#!/usr/bin/env bash
# Installs the Debian packages glifoza needs, and only those that are missing.
#   scripts/install-deps.sh GROUP...   the packages of these groups:
#     build    building and running the program (`make run`)
#     package  the fonts and the Debian package (`make deb`, `make install`)
#     web      the web page's build (`make web`)
#     windows  the Windows build and its tests under Wine (`make windows`)
#     test     all of these and what the tests, benchmarks and fuzzers need (`make test`)
#   With no group: test.
set -euo pipefail

# Building and running: the compiler, CMake, SDL2 and libpng (the glyph sheet tool).
build_packages=(
  build-essential
  cmake
  pkg-config
  libsdl2-dev
  libpng-dev
  zlib1g-dev          # the font export tool (libpng needs it as well)
)

# The fonts and the Debian package. Without them the build leaves the fonts out.
package_packages=(
  xfonts-utils        # the fonts target: bdftopcf; make install: mkfontdir
  python3-fonttools   # the fonts target: the OpenType bitmap and outline fonts
  python3-brotli      # the fonts target: the WOFF2 font
  dpkg-dev            # make deb: dpkg-shlibdeps finds the program's dependencies
)

# The web page: its build.
web_packages=(
  emscripten
)

# Windows: the cross compiler (GCC with POSIX threads, for std::thread), zlib for it (linked in
# statically), and Wine to run the program and the tests.
windows_packages=(
  g++-mingw-w64-x86-64-posix
  libz-mingw-w64-dev
  wine64
  wine                # the wine, wineboot, wineserver and wineconsole commands of the 64-bit loader
  googletest          # the Windows build's tests: GoogleTest's sources, built with the cross compiler
  zip                 # make windows-package
  unzip               # the Windows package's test unpacks it
)

# The tests, benchmarks and fuzzers. A new test tool goes here, one package a line, with what
# needs it.
test_packages=(
  libgtest-dev        # unit tests
  libsimde-dev        # the vector pixel loops run from portable intrinsics on any processor
  libbenchmark-dev    # benchmarks
  libtcod-dev         # the benchmark's comparison renderer
  clang               # fuzzers
  libclang-rt-14-dev  # fuzzers: libFuzzer and the sanitizers' run-time
  clang-format        # the source format check
  git                 # the format check lists the sources with it
  python3             # picture comparisons and X helpers of the end-to-end tests
  tmux                # end-to-end tests: the program in a real terminal
  strace              # end-to-end tests: the write calls of the first screen counted
  xvfb                # end-to-end tests: a private X server
  xauth               # end-to-end tests: a server that refuses the program's cookie
  xdotool             # end-to-end tests: real key events, window lookup
  x11-apps            # end-to-end tests: xwd screenshots
  x11-utils           # end-to-end tests: xwininfo, xprop
  imagemagick         # end-to-end tests: screenshots to pictures
  openbox             # end-to-end tests: a window manager for full screen and focus
  xterm               # end-to-end tests: a real X terminal
  x11-xserver-utils   # font and package tests: xset adds a font folder to the X server
  kbd                 # font tests: the console font read back, psfgettable
  console-setup-linux # font tests: console fonts to load (Debian's kbd ships none)
  fontconfig          # font and package tests: fc-query, fc-list, fc-match
  python3-freetype    # font tests: the fonts read back with FreeType
  pango1.0-tools      # font tests: pango-view draws text in the fonts as GTK programs do
  lintian             # the Debian package checked
  abigail-tools       # the library's ABI held against its baseline (abidw, abidiff)
  man-db              # the manual pages rendered and checked for warnings
  valgrind            # a program of its own run under valgrind with the shipped suppressions
  chromium            # the web page's test, headless
  fonts-dejavu-core   # the web page's test: a font for the browser
)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(test)
packages=("${build_packages[@]}")
for group in "${groups[@]}"; do
  case $group in
    build) ;;
    package) packages+=("${package_packages[@]}") ;;
    web) packages+=("${web_packages[@]}") ;;
    windows) packages+=("${windows_packages[@]}") ;;
    test) packages+=("${package_packages[@]}" "${web_packages[@]}" "${windows_packages[@]}"
                     "${test_packages[@]}") ;;
    *) echo "usage: $0 [build|package|web|windows|test]..." >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
  fi
done
# The web page's tests drive the browser from Node; a Node that came with the machine will do.
if [[ " ${groups[*]} " == *" test "* ]]; then
  command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
fi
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

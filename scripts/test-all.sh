#!/usr/bin/env bash
# Every test: the normal build (unit, integration and end-to-end tests), the unit and thread tests
# again under AddressSanitizer + UndefinedBehaviorSanitizer, the thread tests (ctest label
# "threads": tests/threads/) under ThreadSanitizer, the web page in headless Chromium, the Windows
# build under Wine, and a short run of each fuzzer. Each stage prints its own summary line. JOBS limits the parallel builds and
# tests (all cores otherwise).
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-15}
failed=0
passed_stages=0
failed_stages=0

configure_and_build() {  # DIR, cmake options...
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null &&
    cmake --build "$dir" -j "$jobs" >"$dir.log" 2>&1 || { tail -n 40 "$dir.log"; return 1; }
}

stage() {
  if [ -n "${current_stage:-}" ]; then end_stage; fi
  current_stage=$*; stage_failed_before=$failed
  echo; echo "==== $*"
}
end_stage() {
  if [ "$failed" = "$stage_failed_before" ]; then passed_stages=$((passed_stages + 1))
  else failed_stages=$((failed_stages + 1)); fi
}

stage "source format (the checked-in clang-format style)"
if clang-format --dry-run --Werror $(git ls-files '*.cpp' '*.hpp' '*.h' '*.c' 2>/dev/null) 2>&1 | head -n 20 | grep .; then
  echo "format: FAILED (run clang-format -i on the files above)"; failed=$((failed + 1))
else
  echo "format: every source file in style"
fi

stage "tests (unit, integration, end-to-end)"
if configure_and_build build -DBUILD_TESTING=ON; then
  (cd build && ctest --output-on-failure -j "$jobs") || failed=$((failed + 1))
else
  failed=$((failed + 1))
fi

stage "unit, thread and interface tests under AddressSanitizer and UndefinedBehaviorSanitizer"
if configure_and_build build-asan -DBUILD_TESTING=ON -DGLIFOZA_SANITIZE=address,undefined; then
  # The emulated vector paths too, so that their masked loads and stores are held to their lanes.
  for program in unit_tests thread_tests interface/interface_tests emulated_paths_tests; do
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
      "./build-asan/tests/$program" --gtest_brief=1 &&
      echo "asan+ubsan: all $(basename "$program") passed" ||
      { echo "asan+ubsan: $(basename "$program") FAILED"; failed=$((failed + 1)); }
  done
  # Every allocation of a run of public calls failed in turn; each run's end is a leak check.
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
    ./build-asan/tests/interface/failure_points headless build-asan/fonts/glifoza-8x16.psf.gz &&
    echo "asan+ubsan: every allocation failed in turn, no leak" ||
    { echo "asan+ubsan: failure_points FAILED"; failed=$((failed + 1)); }
else
  failed=$((failed + 1))
fi

stage "thread tests under ThreadSanitizer"
if configure_and_build build-tsan -DBUILD_TESTING=ON -DGLIFOZA_SANITIZE=thread; then
  (cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest -L '^threads$' --output-on-failure -j "$jobs") &&
    echo "tsan: all thread tests passed, no data race" ||
    { echo "tsan: FAILED"; failed=$((failed + 1)); }
else
  failed=$((failed + 1))
fi

stage "the web page in headless Chromium, and the library for the web"
# Builds the page with emscripten and holds each screen in the browser against what the desktop
# shows; needs the normal build's expected_picture tool.
if bash tests/web/run.sh build build-web; then :; else failed=$((failed + 1)); fi
# A program of its own with the library for the web, run in Node.
if bash tests/shipping/consumer.sh web build-web; then :; else failed=$((failed + 1)); fi

stage "Windows: the cross-built program, library and tests under Wine"
# The unit and thread tests built for Windows, the DLL's exports, and the program in a Wine
# console in tmux against the Linux build's bytes.
if bash scripts/test-windows.sh build build-windows; then :; else failed=$((failed + 1)); fi

if ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  stage "fuzzers, ${fuzz_seconds} s each"
  if configure_and_build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DGLIFOZA_FUZZ=ON \
      -DGLIFOZA_SANITIZE=address,undefined -DBUILD_TESTING=OFF; then
    for f in build-fuzz/fuzz/*_fuzz; do
      name=$(basename "$f")
      mkdir -p "build-fuzz/corpus/$name"
      if "$f" -max_total_time="$fuzz_seconds" -artifact_prefix="build-fuzz/$name-" "build-fuzz/corpus/$name" >"build-fuzz/$name.log" 2>&1; then
        echo "$name: $(grep -E '^Done [0-9]+ runs' "build-fuzz/$name.log") no fault"
      else
        tail -n 30 "build-fuzz/$name.log"; echo "$name: FAILED"; failed=$((failed + 1))
      fi
    done
  else
    failed=$((failed + 1))
  fi
fi

end_stage
echo
echo "stages: $passed_stages passed, $failed_stages failed"
[ "$failed" = 0 ]

#!/usr/bin/env bash
# abi_check.sh on a small library of its own, changed as a developer might change libglifoza:
# each case says whether the check must pass, and what its message must say.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# VERSION MINOR, the record's fields, the functions: a header and a library made from them.
make_library() {  # DIR MINOR FIELDS FUNCTIONS...
  local dir=$1 minor=$2 fields=$3; shift 3
  mkdir -p "$dir/include"
  {
    echo '#include <stdint.h>'
    echo '#define GLZ_VERSION_MAJOR 1'
    echo "#define GLZ_VERSION_MINOR $minor"
    echo "typedef struct glz_screen_info { uint32_t size; $fields } glz_screen_info;"
    echo 'typedef struct glz_toy glz_toy;'
    for f in "$@"; do echo "__attribute__((visibility(\"default\"))) int $f(glz_toy* t, glz_screen_info* i);"; done
  } >"$dir/include/glifoza.h"
  {
    echo '#include "glifoza.h"'
    for f in "$@"; do echo "int $f(glz_toy* t, glz_screen_info* i) { return t != 0 && i->size; }"; done
  } >"$dir/toy.c"
  gcc -g -O0 -shared -fPIC -fvisibility=hidden -Wl,-soname,libtoy.so.1 -I"$dir/include" \
    -o "$dir/libtoy.so.1" "$dir/toy.c"
}

baseline=$work/abi
mkdir -p "$baseline"
make_library "$work/v1.0" 0 "int32_t mode; int32_t width;" glz_open glz_close
bash "$here/abi_check.sh" --update "$work/v1.0/libtoy.so.1" "$work/v1.0/include" "$baseline" >/dev/null ||
  { echo "abi self-test: the first baseline was not recorded"; exit 1; }

failures=0
# name | minor | record fields | functions | record the baseline first | expected status | message
while IFS='|' read -r name minor fields functions record expected message; do
  [ -n "$name" ] || continue
  dir=$work/$name
  # shellcheck disable=SC2086
  make_library "$dir" "$minor" "$fields" $functions
  cases=$(mktemp -d -p "$work")
  cp "$baseline"/* "$cases/"
  if [ "$record" = yes ]; then
    bash "$here/abi_check.sh" --update "$dir/libtoy.so.1" "$dir/include" "$cases" >/dev/null
  fi
  bash "$here/abi_check.sh" "$dir/libtoy.so.1" "$dir/include" "$cases" >"$dir/out" 2>&1
  status=$?
  if { [ "$expected" = pass ] && [ "$status" != 0 ]; } || { [ "$expected" = fail ] && [ "$status" = 0 ]; } ||
      ! grep -q -- "$message" "$dir/out"; then
    echo "abi self-test: $name: expected to $expected saying \"$message\", got status $status:"
    sed 's/^/    /' "$dir/out"
    failures=$((failures + 1))
  fi
done <<'CASES'
unchanged|0|int32_t mode; int32_t width;|glz_open glz_close|no|pass|is the baseline of 1.0
function added, version kept|0|int32_t mode; int32_t width;|glz_open glz_close glz_wake|no|fail|needs a new$
function added, minor raised, no baseline|1|int32_t mode; int32_t width;|glz_open glz_close glz_wake|no|fail|no baseline for version 1.1
function added, minor raised, baseline recorded|1|int32_t mode; int32_t width;|glz_open glz_close glz_wake|yes|pass|compatible with 1 earlier
record grown at its end, version kept|0|int32_t mode; int32_t width; int32_t depth;|glz_open glz_close|no|fail|needs a new$
record grown at its end, minor raised|1|int32_t mode; int32_t width; int32_t depth;|glz_open glz_close|yes|pass|compatible with 1 earlier
function removed|0|int32_t mode; int32_t width;|glz_open|no|fail|INCOMPATIBLE
function removed, minor raised|1|int32_t mode; int32_t width;|glz_open|yes|fail|INCOMPATIBLE change against version 1.0
record field inserted in the middle|0|int32_t mode; int32_t depth; int32_t width;|glz_open glz_close|no|fail|INCOMPATIBLE
record field inserted, minor raised|1|int32_t mode; int32_t depth; int32_t width;|glz_open glz_close|yes|fail|INCOMPATIBLE change against version 1.0
baseline rewritten in place|0|int32_t mode; int32_t width;|glz_open glz_close glz_wake|yes|fail|needs a new
CASES
[ "$failures" = 0 ] && echo "abi self-test: the check tells every case right (11 cases)"
exit "$failures"

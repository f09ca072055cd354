#!/usr/bin/env bash
# libglifoza as a program that links it meets it: the shared library exports the glz_ functions
# and nothing else (no SDL_ name that would come between a program and its own SDL), carries the
# SONAME libglifoza.so.1 and the file name of its version; the static library defines no global
# name of its own outside glz_; the public header compiles alone and in use as C99, C11 and
# C++20 under the strictest warnings, with each C and C++ compiler at hand, and defines no macro
# outside GLZ_ and GLIFOZA_.
#   shared_library.sh SHARED_LIBRARY STATIC_LIBRARY INCLUDE_DIR HEADER_USE_C COMPILER...
# (the compilers as pairs: a C compiler, then its C++ compiler)
set -uo pipefail
shared=$1 static=$2 include=$3 use=$4
shift 4
header=$include/glifoza/glifoza.h
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

dir=$(dirname "$shared")
real=$(readlink -f "$dir/libglifoza.so.1") || fail "no libglifoza.so.1 beside $shared"
[[ $(basename "$real") =~ ^libglifoza\.so\.1\.[0-9]+\.[0-9]+$ ]] ||
  fail "libglifoza.so.1 is $(basename "$real"), not libglifoza.so.1.MINOR.PATCH"

exports=$(nm -D --defined-only "$dir/libglifoza.so.1" | awk '{sub(/@.*/, "", $3); print $3}')
[ -n "$exports" ] || fail "nm lists no exports"
# The version script's node is the one other name nm shows.
others=$(grep -v -e '^glz_' -e '^GLIFOZA_1$' <<<"$exports")
[ -z "$others" ] && echo "nm -D: $(grep -c '^glz_' <<<"$exports") glz_ names and nothing else" ||
  fail "the shared library exports names outside glz_: $(echo $others | head -c 400)"
for call in $(grep -oE '\bglz_[a-z0-9_]+\(' "$header" | tr -d '(' | sort -u); do
  grep -qx "$call" <<<"$exports" || fail "$call is declared in glifoza.h but not exported"
done

soname=$(readelf -d "$real" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libglifoza.so.1 ] && echo "readelf -d: SONAME $soname" ||
  fail "the SONAME is \"$soname\", not libglifoza.so.1"

# Strong global definitions of the static library: the glz_ functions alone (the weak ones are
# the C++ library's own templates, which every program may hold copies of).
strong=$(nm --defined-only --extern-only "$static" 2>/dev/null | awk 'NF == 3 && $2 !~ /[VWuvw]/ {print $3}')
own=$(grep -v '^glz_' <<<"$strong")
[ -z "$own" ] && echo "libglifoza.a: every global name outside glz_ is local" ||
  fail "the static library defines global names outside glz_: $(echo $own | head -c 400)"

while [ $# -ge 2 ]; do
  cc=$1 cxx=$2 failed_before=$failed
  shift 2
  command -v "$cc" >/dev/null && command -v "$cxx" >/dev/null || continue
  strict=(-Wall -Wextra -pedantic-errors -Werror -I "$include")
  for std in c99 c11; do
    "$cc" -std=$std "${strict[@]}" -fsyntax-only -x c "$header" ||
      fail "$cc -std=$std: glifoza.h does not compile alone"
    "$cc" -std=$std "${strict[@]}" -Wmissing-prototypes -Wstrict-prototypes -Wconversion \
      -fsyntax-only "$use" || fail "$cc -std=$std: glifoza.h does not compile in use"
  done
  for std in c++11 c++20; do
    "$cxx" -std=$std "${strict[@]}" -Wold-style-cast -fsyntax-only -x c++ "$header" ||
      fail "$cxx -std=$std: glifoza.h does not compile alone"
    "$cxx" -std=$std "${strict[@]}" -fsyntax-only -x c++ "$use" ||
      fail "$cxx -std=$std: glifoza.h does not compile in use"
  done
  # The macros the header adds to those of the headers it includes.
  for lang in c c++; do
    compiler=$cc
    [ $lang = c++ ] && compiler=$cxx
    baseline=$(grep -E '^#include' "$header" | "$compiler" -dM -E -x $lang - | sort)
    with=$(echo "#include <glifoza/glifoza.h>" | "$compiler" -I "$include" -dM -E -x $lang - | sort)
    added=$(comm -13 <(echo "$baseline") <(echo "$with") | awk '{sub(/\(.*/, "", $2); print $2}')
    [ -n "$added" ] || fail "$compiler: no macro of glifoza.h seen (the check itself is broken)"
    stray=$(grep -Ev '^(GLZ_|GLIFOZA_)' <<<"$added")
    [ -z "$stray" ] || fail "$compiler ($lang): glifoza.h defines $(echo $stray)"
  done
  [ "$failed" = "$failed_before" ] && echo "$cc and $cxx: glifoza.h compiles alone and in use (C99, C11, C++11, C++20), its macros all GLZ_ or GLIFOZA_"
done
[ "$failed" = 0 ]

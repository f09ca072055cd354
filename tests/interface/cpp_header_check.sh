#!/usr/bin/env bash
# The C++ wrapper compiled alone and in use, with and without exceptions, by each compiler given,
# under the strictest warnings; and it defines no macro of its own outside GLZ_ and GLIFOZA_.
#   cpp_header_check.sh INCLUDE_DIR USE_SOURCE COMPILER...
set -uo pipefail
include=$1 use=$2
shift 2
header=$include/glifoza/glifoza.hpp
flags=(-std=c++20 -Wall -Wextra -pedantic-errors -Werror -I "$include")
failed=0
for cxx in "$@"; do
  for exceptions in -fexceptions -fno-exceptions; do
    for source in "$header" "$use"; do
      if ! "$cxx" "${flags[@]}" "$exceptions" -fsyntax-only -x c++ "$source"; then
        echo "$(basename "$cxx") $exceptions: $(basename "$source") does not compile"
        failed=1
      fi
    done
  done
  # The macros the wrapper adds to those of the headers it includes.
  includes=$(grep -E '^#include' "$header")
  before=$(echo "$includes" | "$cxx" -std=c++20 -I "$include/glifoza" -dM -E -x c++ - | sort)
  after=$(echo "#include \"$header\"" | "$cxx" -std=c++20 -dM -E -x c++ - | sort)
  own=$(comm -13 <(echo "$before") <(echo "$after") | awk '{print $2}' | grep -Ev '^(GLZ_|GLIFOZA_)')
  if [ -n "$own" ]; then
    echo "$(basename "$cxx"): glifoza.hpp defines $own"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "glifoza.hpp compiles alone and in use with $*, and defines only GLZ_ and GLIFOZA_ macros"
exit $failed

#!/usr/bin/env bash
# The library's ABI held against the baselines kept in abi/ (made by abidw of abigail-tools).
#
#   abi_check.sh LIBRARY HEADERS ABI_DIR            the check (make test runs it)
#   abi_check.sh --update LIBRARY HEADERS ABI_DIR   records the baseline of the header's version
#
# HEADERS is the folder of glifoza.h, whose GLZ_VERSION_MAJOR and _MINOR give the version. The
# baseline of version M.N is ABI_DIR/SONAME-M.N.abi. The rules:
#   - the library is exactly the baseline of its own version: any change, an added function too,
#     needs a new minor version (GLZ_VERSION_MINOR and the project's VERSION raised) and its
#     baseline recorded with --update, in the same commit;
#   - against the baselines of the earlier minor versions of its major version, only additions:
#     new functions, and the records that begin with their size grown at their end;
#   - anything else (a function removed or changed, a record changed) is an incompatible change:
#     it needs a new major version, and the SONAME's number with it.
set -uo pipefail
update=0
[ "${1:-}" = --update ] && { update=1; shift; }
[ $# = 3 ] || { echo "usage: abi_check.sh [--update] LIBRARY HEADERS ABI_DIR" >&2; exit 2; }
library=$1 headers=$(cd "$2" && pwd) abi_dir=$3
here=$(cd "$(dirname "$0")" && pwd)
command -v abidw >/dev/null || { echo "abi: abidw is missing (scripts/install-deps.sh test installs abigail-tools)"; exit 1; }

header=$headers/glifoza.h
major=$(sed -n 's/^#define GLZ_VERSION_MAJOR \([0-9]*\).*/\1/p' "$header")
minor=$(sed -n 's/^#define GLZ_VERSION_MINOR \([0-9]*\).*/\1/p' "$header")
[ -n "$major" ] && [ -n "$minor" ] || { echo "abi: no GLZ_VERSION_MAJOR/MINOR in $header"; exit 1; }
soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "${soname%.so.*}.so.$major" ] ||
  { echo "abi: the SONAME $soname does not carry the header's major version $major"; exit 1; }
# The file's name carries the project's VERSION (libglifoza.so.1.MINOR.PATCH): it and the header
# must be raised together.
file=$(basename "$(readlink -f "$library")")
if [[ $file == "$soname".* ]] && [[ $file != "$soname.$minor".* ]]; then
  echo "abi: the library is $file, the header's version $major.$minor: raise the project's VERSION"
  echo "     in CMakeLists.txt with GLZ_VERSION_MINOR"
  exit 1
fi
[[ $(readelf -S "$library") == *.debug_info* ]] ||
  { echo "abi: $library has no debug information (build it with -g: RelWithDebInfo)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only the types of the public headers, and nothing that depends on where the build ran.
abidw --exported-interfaces-only --headers-dir "$headers" --drop-private-types --no-corpus-path --no-comp-dir-path \
  --no-show-locs "$library" >"$work/current.abi" || { echo "abi: abidw failed"; exit 1; }
own=$abi_dir/$soname-$major.$minor.abi

# Whether the library only adds to BASELINE: new functions, and records that begin with their
# size grown at their end (abi_records.py checks those; abidiff then looks past them).
compatible() {  # BASELINE
  abidiff --no-added-syms "$1" "$work/current.abi" >/dev/null && return 0
  local grown
  grown=$(python3 "$here/abi_records.py" "$1" "$work/current.abi") || return 1
  [ -n "$grown" ] || return 1
  {
    for record in $grown; do printf '[suppress_type]\n  name = %s\n' "$record"; done
  } >"$work/grown.abignore"
  abidiff --no-added-syms --suppressions "$work/grown.abignore" "$1" "$work/current.abi" >/dev/null
}

if [ "$update" = 1 ]; then
  if [ -f "$own" ] && ! abidiff "$own" "$work/current.abi" >"$work/diff"; then
    cat "$work/diff"
    echo "abi: the baseline of $major.$minor exists and the library differs from it: a change"
    echo "     needs a new version. Raise GLZ_VERSION_MINOR in glifoza.h (and the project's"
    echo "     VERSION in CMakeLists.txt) to $major.$((minor + 1)), rebuild, then --update."
    exit 1
  fi
  cp "$work/current.abi" "$own"
  echo "abi: recorded $own"
  exit 0
fi

failed=0
if [ ! -f "$own" ]; then
  echo "abi: no baseline for version $major.$minor ($own). A new version's baseline is"
  echo "     recorded with: bash tests/shipping/abi_check.sh --update $library $headers $abi_dir"
  failed=1
else
  abidiff "$own" "$work/current.abi" >"$work/diff"
  status=$?
  if [ "$status" != 0 ]; then
    cat "$work/diff"
    if ! compatible "$own"; then
      echo "abi: an INCOMPATIBLE change against the baseline of $major.$minor (above). Undo it, or"
      echo "     raise the major version (GLZ_VERSION_MAJOR, the SONAME) and record a new baseline."
    else
      echo "abi: the library adds to the ABI of $major.$minor (above). An addition needs a new"
      echo "     minor version: raise GLZ_VERSION_MINOR in glifoza.h and the project's VERSION to"
      echo "     $major.$((minor + 1)), rebuild, and record its baseline in the same commit with"
      echo "     bash tests/shipping/abi_check.sh --update LIBRARY include/glifoza abi"
    fi
    failed=1
  fi
fi
# Every earlier minor version of this major: additions only.
checked=0
for baseline in "$abi_dir/$soname-$major".*.abi; do
  [ -f "$baseline" ] && [ "$baseline" != "$own" ] || continue
  version=${baseline##*-}; version=${version%.abi}
  [ "${version#*.}" -lt "$minor" ] || continue
  checked=$((checked + 1))
  if ! compatible "$baseline"; then
    abidiff "$baseline" "$work/current.abi"
    echo "abi: an INCOMPATIBLE change against version $version (above): programs built for it"
    echo "     would break. Undo it, or raise the major version (GLZ_VERSION_MAJOR, the SONAME)."
    failed=1
  fi
done
functions=$(grep -c '<elf-symbol name=.*type=.func-type' "$work/current.abi")
if [ "$failed" = 0 ]; then
  echo "abi: $soname ($functions functions) is the baseline of $major.$minor; compatible with $checked earlier version(s)"
fi
exit "$failed"

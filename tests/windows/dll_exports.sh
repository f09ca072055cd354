#!/usr/bin/env bash
# What the Windows build ships links nothing beyond the system: glifoza.dll exports the glz_
# functions and nothing else (the same names as the header declares), and it and glifoza.exe
# import only system DLLs (no C++ run-time, no winpthreads, no zlib DLL); libglifoza.a defines
# every glz_ function.
#   dll_exports.sh BUILD_DIR
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
objdump=x86_64-w64-mingw32-objdump
nm=x86_64-w64-mingw32-nm
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The functions the public header declares.
declared=$(grep -oE '\bglz_[a-z0-9_]+\(' "$source_dir/include/glifoza/glifoza.h" | tr -d '(' |
  sort -u)
exported=$($objdump -p "$build/glifoza.dll" |
  awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[ \t]*\[/ {print $NF} on && /^$/ {on=0}' |
  sort -u)
[ -n "$exported" ] || fail "glifoza.dll: no export table found"
extra=$(comm -13 <(echo "$declared") <(echo "$exported"))
missing=$(comm -23 <(echo "$declared") <(echo "$exported"))
[ -z "$extra" ] || fail "glifoza.dll exports what the header does not declare: $extra"
[ -z "$missing" ] || fail "glifoza.dll lacks declared functions: $missing"
echo "glifoza.dll: $(echo "$exported" | wc -l) exports, all glz_ functions of the header"

# The system's own DLLs (the C run-time msvcrt ships with every Windows).
allowed='^(KERNEL32|USER32|GDI32|WINMM|msvcrt|ADVAPI32)\.dll$'
for binary in glifoza.dll glifoza.exe; do
  dlls=$($objdump -p "$build/$binary" | awk '/DLL Name:/ {print $3}')
  for dll in $dlls; do
    [ "$binary" = glifoza.exe ] && [ "$dll" = glifoza.dll ] && continue
    echo "$dll" | grep -qiE "$allowed" || fail "$binary imports $dll"
  done
  echo "$binary imports: $(echo $dlls)"
done

# The static library is the library's objects, as static libraries on Windows are (COFF has no
# hidden names): every function of the header is defined in it.
globals=$($nm -g --defined-only "$build/libglifoza.a" | awk 'NF == 3 {print $3}' | sort -u)
missing_static=$(comm -23 <(echo "$declared") <(echo "$globals" | grep '^glz_'))
[ -z "$missing_static" ] || fail "libglifoza.a lacks declared functions: $missing_static"
echo "libglifoza.a: every glz_ function of the header"

[ "$failures" = 0 ] && echo "dll exports: 1 passed, 0 failed" || { echo "dll exports: 0 passed, 1 failed"; exit 1; }

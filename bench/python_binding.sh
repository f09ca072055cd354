#!/usr/bin/env bash
# The Python package's cost per call against a bare ctypes call, and a picture filled through
# its memoryview against glz_fill_rect (bench/python_binding.py), on the library of the build.
# Usage: bench/python_binding.sh [path/to/glifoza] [--quick] (the library beside the program,
# or the one GLIFOZA_LIBRARY names).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
[ $# -gt 0 ] && build=$(dirname "$(realpath "$1")") && shift
GLIFOZA_LIBRARY=${GLIFOZA_LIBRARY:-$build/libglifoza.so.1} PYTHONPATH=$root/bindings/python PYTHONDONTWRITEBYTECODE=1 \
  exec python3 "$root/bench/python_binding.py" "$@"

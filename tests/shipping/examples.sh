#!/usr/bin/env bash
# The examples run on headless screens, fed keys, each picture held against its expected one in
# examples/expected/ (pixel for pixel). capture.so, preloaded, feeds the keys and keeps the
# picture of every wait.
#   examples.sh EXAMPLES_DIR CAPTURE_SO        (UPDATE=1 writes the expected pictures instead)
set -uo pipefail
bin=$(cd "$1" && pwd)
capture=$2
here=$(cd "$(dirname "$0")" && pwd)
expected=$here/../../examples/expected
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fail() { echo "examples: $*"; failed=$((failed + 1)); }

# RUN-NAME KEYS PROGRAM ARGS...: runs the program headless; its pictures go to $work/RUN-NAME/.
run() {
  local name=$1 keys=$2; shift 2
  mkdir -p "$work/$name"
  GLIFOZA_BACKEND=headless GLIFOZA_CAPTURE_DIR=$work/$name GLIFOZA_CAPTURE_KEYS=$keys \
    LD_PRELOAD=$capture timeout 60 "$@" >"$work/$name/out" 2>&1 </dev/null
  local status=$?
  [ "$status" = 0 ] || fail "$name ended with status $status: $(cat "$work/$name/out")"
}

same() {  # A B: the two pictures have the same pixels
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

# PICTURE EXPECTED-NAME [FOLDER]: the picture against FOLDER/EXPECTED-NAME.png, by default in
# examples/expected/
hold() {
  local picture=$1 want=${3:-$expected}/$2.png
  [ -f "$picture" ] || { fail "$2: the program showed no picture ($picture)"; return; }
  if [ "${UPDATE:-0}" = 1 ]; then
    mkdir -p "$expected" && cp "$picture" "$want" && echo "examples: wrote $want"
  elif [ ! -f "$want" ]; then
    fail "$2: no expected picture $want (UPDATE=1 writes it)"
  elif ! same "$picture" "$want"; then
    cp "$picture" "$work/../examples-$2.png" 2>/dev/null
    fail "$2: the picture differs from $want ($(compare -metric AE "$picture" "$want" null: 2>&1) pixels)"
  fi
}

esc=27 pgdn=$((255 + 256 * 81)) pgup=$((255 + 256 * 73)) end=$((255 + 256 * 79)) home=$((255 + 256 * 71))

run hello "" "$bin/hello"
hold "$work/hello/wait-0.png" hello
if [ -x "$bin/hello_cpp" ]; then
  run hello_cpp "" "$bin/hello_cpp"
  hold "$work/hello_cpp/wait-0.png" hello_cpp
fi
run drawing "" "$bin/drawing"
hold "$work/drawing/wait-0.png" drawing

# The viewer over a text of three pages: the pages in turn, back, the end, then Esc.
sample=$here/../../examples/sample.txt
run viewer "$pgdn,$pgdn,$pgup,$end,$pgdn,$home,$esc,$pgdn" "$bin/viewer" "$sample"
hold "$work/viewer/wait-0.png" viewer-page-1
hold "$work/viewer/wait-1.png" viewer-page-2
hold "$work/viewer/wait-2.png" viewer-page-3
for check in "3 1 PgUp from page 3 shows page 2" "4 2 End shows the last page" \
    "5 2 PgDn on the last page stays" "6 0 Home shows the first page"; do
  set -- $check
  same "$work/viewer/wait-$1.png" "$work/viewer/wait-$2.png" 2>/dev/null || fail "viewer: ${*:3}"
done
# Esc ends it: the key after Esc is never waited for.
[ ! -f "$work/viewer/wait-7.png" ] || fail "viewer: Esc did not end it"
# The same text in code page 866 shows the same pages; only the status line names the encoding.
iconv -f UTF-8 -t CP866 "$sample" >"$work/sample-866.txt" || fail "iconv failed"
run viewer-866 "$pgdn,$esc" "$bin/viewer" "$work/sample-866.txt"
for n in 0 1; do
  for f in "$work/viewer/wait-$n.png" "$work/viewer-866/wait-$n.png"; do
    convert "$f" -crop 640x464+0+0 +repage "$f.text.png"
  done
  same "$work/viewer/wait-$n.png.text.png" "$work/viewer-866/wait-$n.png.text.png" ||
    fail "viewer: page $((n + 1)) of the code page 866 file differs from the UTF-8 one"
done
# The README's first picture: the viewer showing a Russian and a Ukrainian paragraph.
docs=$here/../../docs
run paragraph "$esc" "$bin/viewer" "$docs/paragraph.txt"
hold "$work/paragraph/wait-0.png" paragraph-640x480 "$docs"
# A file that cannot be read is an error, and no screen opens.
"$bin/viewer" "$work/none.txt" >"$work/none.out" 2>&1 && fail "viewer: a missing file was no error"
grep -q none.txt "$work/none.out" || fail "viewer: the missing file's message: $(cat "$work/none.out")"

[ "$failed" = 0 ] && echo "examples: every picture as expected"
exit "$failed"

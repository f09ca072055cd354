#!/usr/bin/env bash
# The pictures in docs/ that the README shows are what the program draws now: the glyph sheets and
# samples as glyph_sheet draws them from the sets, the screens as expected_picture draws them. A
# glyph changed without `cmake --build build --target glyph_sheets` and `make screenshots` would
# leave the README's pictures behind.
# Usage: docs_pictures.sh GLYPH_SHEET EXPECTED_PICTURE DOCS_FOLDER
set -eu
sheet=$1
expected=$2
docs=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for set in 8x16 8x14 8x8; do
  "$sheet" "set$set" "$work/glyphs-$set.png"
  "$sheet" --sample "set$set" "$work/glyphs-$set-sample.png"
done
for screen in 2 3 4; do "$expected" "$screen" >"$work/screen-$screen.ppm"; done
"$expected" 1 <"$(dirname "$0")/../e2e/expected/first-screen.txt" >"$work/screen-1.ppm"
status=0
for picture in "$work"/*; do
  name=$(basename "$picture")
  name=${name%.ppm}
  name=${name%.png}.png
  # Pixel for pixel (ImageMagick), so another libpng's compression is no difference.
  differing=$(compare -metric AE "$picture" "$docs/$name" null: 2>&1) || true
  if [ "$differing" != 0 ]; then
    echo "docs/$name is not what the program draws now (glyph_sheets target, make screenshots)"
    status=1
  fi
done
[ "$status" -ne 0 ] || echo ok
exit "$status"

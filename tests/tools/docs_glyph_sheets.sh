#!/usr/bin/env bash
# The glyph sheets and samples in docs/ are what glyph_sheet draws from the sets as they are now:
# a glyph changed without `cmake --build build --target glyph_sheets` would leave the README's
# pictures behind. Usage: docs_glyph_sheets.sh GLYPH_SHEET DOCS_FOLDER
set -eu
sheet=$1
docs=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for set in 8x16 8x14 8x8; do
  "$sheet" "set$set" "$work/glyphs-$set.png"
  "$sheet" --sample "set$set" "$work/glyphs-$set-sample.png"
done
status=0
for picture in "$work"/*.png; do
  name=$(basename "$picture")
  # Pixel for pixel (ImageMagick), so another libpng's compression is no difference.
  differing=$(compare -metric AE "$picture" "$docs/$name" null: 2>&1) || true
  if [ "$differing" != 0 ]; then
    echo "docs/$name is not what glyph_sheet draws now: cmake --build build --target glyph_sheets"
    status=1
  fi
done
[ "$status" -ne 0 ] || echo ok
exit "$status"

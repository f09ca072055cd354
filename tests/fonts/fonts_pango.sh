#!/usr/bin/env bash
# Pango, as every GTK program draws text: with only the OpenType bitmap fonts and a
# configuration that turns bitmap fonts away but for the fonts' own rule, pango-view draws a
# line of box drawing and blocks and a line of text at 8, 14 and 16 pixels, regular and bold.
# Every cell is 8 pixels wide, every line as tall as the cell, and each cell equals its glyph.
# With PICTURES set to a folder, the 16-pixel pictures are also written there as PNG.
set -uo pipefail
font_export=$1
fonts=$2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v pango-view >/dev/null || fail "pango-view is not installed (pango1.0-tools)"

mkdir "$work/otb" && cp "$fonts"/*.otb "$work/otb/" || fail "the build made no OpenType fonts in $fonts"
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$work/otb</dir>
  <cachedir>$work/fc-cache</cachedir>
  <include>/usr/share/fontconfig/conf.avail/70-no-bitmaps.conf</include>
  <include>$source_dir/packaging/65-glifoza.conf</include>
</fontconfig>
CONF
lines=('╔════╦════╗ ┌──┬──┐ ░▒▓█ ▀▄▌▐' '║ Ўладзімір «Ґанок» — €5 │'
  '╚════╩════╝ Grüße, Ærøskøbing ½ ± ©' 'Ђорђе, Љубљана, Џеп „Ѕвезда“ № 5…')
for size in 8 14 16; do
  "$font_export" --glyphs "8x$size" >"$work/glyphs" || fail "font_export --glyphs 8x$size"
  for weight in regular bold; do
    style=""
    [ "$weight" = bold ] && style=" Bold"
    printf "$weight|%s\n" "${lines[@]}" >"$work/text"
    FONTCONFIG_FILE=$work/fonts.conf pango-view --font="Glifoza$style ${size}px" --margin=0 \
      --antialias=none --hinting=full --background=black --foreground=white -q \
      -o "$work/shot.png" -t "$(printf '%s\n' "${lines[@]}" | head -c -1)" 2>"$work/err" ||
      fail "pango-view at $size px, $weight: $(cat "$work/err")"
    convert "$work/shot.png" "$work/shot.ppm" || fail "the picture does not convert"
    result=$(/usr/bin/python3 "$here/compare_text.py" "$work/shot.ppm" "$work/text" "$work/glyphs") ||
      fail "Pango at $size px, $weight: $result"
    echo "$size px $weight: $result"
    if [ -n "${PICTURES:-}" ] && [ "$size" = 16 ]; then
      cp "$work/shot.png" "$PICTURES/pango-glifoza-8x16-$weight.png" || fail "no picture written"
    fi
  done
done
echo PASS

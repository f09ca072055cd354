#!/usr/bin/env bash
# A real terminal emulator uses the 8x16 fonts: xterm under a private X server prints Russian,
# Ukrainian and Latin text, box drawing and blocks, in regular and in bold (SGR 1), and a
# character the fonts lack (ą, blank with core fonts, the fonts' box through fontconfig): once with the PCF fonts as X11 core fonts (-fn; xterm finds the
# bold one by its XLFD name) and once with the OpenType bitmap fonts found through fontconfig
# (-fa) under a configuration that turns bitmap fonts away but for the fonts' own rule; and
# xterm started on the bold font itself (-fa ...:bold). Each screenshot, cell by cell, equals the
# glyphs of the 8x16 fonts, the lacking character their box. With PICTURE set, the core-font
# screenshot is also written there as a PNG, and with PICTURE_FA the fontconfig one.
set -uo pipefail
bin=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib/e2e.sh"
build=$(dirname "$bin")
fonts=$build/fonts
source_dir=$(cd "$here/../.." && pwd)
[ -f "$fonts/glifoza-8x16.pcf.gz" ] && [ -f "$fonts/glifoza-8x16-bold.otb" ] || fail "the build made no fonts in $fonts"
"$build/tools/font_export" --glyphs 8x16 >"$WORK/glyphs" || fail "no glyphs from font_export"

# Each line of the text: the weight it is drawn in, then what it says.
printf '%s\n' \
  'regular|Съешь же ещё этих мягких французских булок,' \
  'bold|да выпей же чаю. ЁЖИК В ТУМАНЕ № 5 Щ Ж Ш' \
  'regular|╔════╦════╗ ┌────┬────┐ ░▒▓█ ▀▄▌▐ ■ √ °' \
  'regular|╚════╩════╝ └────┴────┘ Її Єє Ўў ∙ · ¤' \
  'regular|Ґанок «Ўладзімір» — Grüße, €5; ą' \
  'bold|Ґанок «Ўладзімір» — Grüße, €5; ą' >"$WORK/text"
# The cursor is hidden so that it covers no cell; bold lines are drawn with SGR 1.
{
  printf '\033[?25l'
  sed -e 's/^regular|//' -e 's/^bold|\(.*\)/\x1b[1m\1\x1b[0m/' "$WORK/text" | head -c -1
} >"$WORK/shown"

start_xvfb || fail "no X server"

xterm_pids=()
e2e_on_exit 'for pid in "${xterm_pids[@]}"; do kill "$pid"; done'
# Runs xterm with the font options given, waits until its screenshot equals the glyphs.
check_xterm() {  # NAME FONT-OPTION...
  local name=$1 window
  shift
  env LANG=C.UTF-8 xterm -name "glifoza-$name" -geometry 45x6+0+0 -bw 0 -b 0 +sb -bg black -fg white \
    -u8 "$@" -hold -e cat "$WORK/shown" 2>"$WORK/$name.err" &
  xterm_pids+=($!)
  window=$(timeout 30 xdotool search --sync --onlyvisible --classname "glifoza-$name" | head -n 1)
  [ -n "$window" ] || fail "$name: no xterm window: $(cat "$WORK/$name.err")"
  shot() {
    xwd -silent -id "$window" | convert xwd:- "$WORK/$name.ppm" &&
      /usr/bin/python3 "$source_dir/tests/fonts/compare_text.py" "$WORK/$name.ppm" "$WORK/text" \
        "$WORK/glyphs" ${lacking:-} >"$WORK/$name.result"
  }
  wait_until 30 shot || fail "$name: $(cat "$WORK/$name.result") $(cat "$WORK/$name.err")"
  echo "$name: $(cat "$WORK/$name.result")"
}

# The X11 core font: a font directory with its index, added to the server's font path.
mkdir "$WORK/pcf" && cp "$fonts"/glifoza-8x16{,-bold}.pcf.gz "$WORK/pcf/" && mkfontdir "$WORK/pcf" ||
  fail "no font directory"
xset +fp "$WORK/pcf/" || fail "the X server does not take the font directory"
# xterm asks a core font whether it has a character and leaves the cell blank where it has none,
# so the box (the PCF's DEFAULT_CHAR, see read_back.py) shows only through fontconfig.
lacking=0020 check_xterm pcf -fn '-glifoza-glifoza-medium-r-normal--16-160-72-72-c-80-iso10646-1'
if [ -n "${PICTURE:-}" ]; then convert "$WORK/pcf.ppm" "$PICTURE" || fail "no picture written"; fi

# The OpenType bitmap font through fontconfig, past a rule that turns bitmap fonts away.
mkdir "$WORK/otb" && cp "$fonts"/glifoza-8x16{,-bold}.otb "$WORK/otb/" || fail "no OpenType font directory"
cat >"$WORK/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$WORK/otb</dir>
  <cachedir>$WORK/fc-cache</cachedir>
  <include>/usr/share/fontconfig/conf.avail/70-no-bitmaps.conf</include>
  <include>$source_dir/packaging/65-glifoza.conf</include>
</fontconfig>
CONF
FONTCONFIG_FILE=$WORK/fonts.conf check_xterm otb -fa 'Glifoza:pixelsize=16'
if [ -n "${PICTURE_FA:-}" ]; then convert "$WORK/otb.ppm" "$PICTURE_FA" || fail "no picture written"; fi
# Started on the bold font, every line is bold.
sed -i 's/^regular|/bold|/' "$WORK/text"
FONTCONFIG_FILE=$WORK/fonts.conf check_xterm otb-bold -fa 'Glifoza:pixelsize=16:bold'
echo PASS

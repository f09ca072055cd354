#!/usr/bin/env bash
# A real terminal emulator uses the 8x16 font: xterm under a private X server prints Russian text,
# box drawing and blocks, once with the PCF font as an X11 core font (-fn) and once with the
# OpenType bitmap font found through fontconfig (-fa) under a configuration that turns bitmap
# fonts away but for the fonts' own rule. Each screenshot, cell by cell, equals the glyphs of the
# 8x16 set. With PICTURE set, the core-font screenshot is also written there as a PNG.
set -uo pipefail
bin=$(realpath "$1")
here=$(dirname "$0")
source "$here/lib/e2e.sh"
build=$(dirname "$bin")
fonts=$build/fonts
source_dir=$(cd "$here/../.." && pwd)
[ -f "$fonts/glifoza-8x16.pcf.gz" ] && [ -f "$fonts/glifoza-8x16.otb" ] || fail "the build made no fonts in $fonts"
"$build/tests/fonts/glyph_reference" >"$WORK/reference" || fail "no glyph reference"

printf '%s\n' \
  'Съешь же ещё этих мягких французских булок,' \
  'да выпей же чаю. ЁЖИК В ТУМАНЕ № 5' \
  '╔════╦════╗ ┌────┬────┐ ░▒▓█ ▀▄▌▐ ■ √ °' \
  '╚════╩════╝ └────┴────┘ Її Єє Ўў ∙ · ¤' >"$WORK/text"
# The cursor is hidden so that it covers no cell.
printf '\033[?25l' >"$WORK/shown" && head -c -1 "$WORK/text" >>"$WORK/shown"

start_xvfb || fail "no X server"

xterm_pids=()
e2e_on_exit 'for pid in "${xterm_pids[@]}"; do kill "$pid"; done'
# Runs xterm with the font options given, waits until its screenshot equals the glyphs.
check_xterm() {  # NAME FONT-OPTION...
  local name=$1 window
  shift
  env LANG=C.UTF-8 xterm -name "glifoza-$name" -geometry 45x4+0+0 -bw 0 -b 0 +sb -bg black -fg white \
    -u8 "$@" -hold -e cat "$WORK/shown" 2>"$WORK/$name.err" &
  xterm_pids+=($!)
  window=$(timeout 30 xdotool search --sync --onlyvisible --classname "glifoza-$name" | head -n 1)
  [ -n "$window" ] || fail "$name: no xterm window: $(cat "$WORK/$name.err")"
  shot() {
    xwd -silent -id "$window" | convert xwd:- "$WORK/$name.ppm" &&
      /usr/bin/python3 "$source_dir/tests/fonts/compare_cells.py" "$WORK/$name.ppm" "$WORK/text" \
        "$WORK/reference" 8x16 >"$WORK/$name.result"
  }
  wait_until 30 shot || fail "$name: $(cat "$WORK/$name.result") $(cat "$WORK/$name.err")"
  echo "$name: $(cat "$WORK/$name.result")"
}

# The X11 core font: a font directory with its index, added to the server's font path.
mkdir "$WORK/pcf" && cp "$fonts/glifoza-8x16.pcf.gz" "$WORK/pcf/" && mkfontdir "$WORK/pcf" || fail "no font directory"
xset +fp "$WORK/pcf/" || fail "the X server does not take the font directory"
check_xterm pcf -fn '-glifoza-glifoza-medium-r-normal--16-160-72-72-c-80-iso10646-1'
if [ -n "${PICTURE:-}" ]; then convert "$WORK/pcf.ppm" "$PICTURE" || fail "no picture written"; fi

# The OpenType bitmap font through fontconfig, past a rule that turns bitmap fonts away.
mkdir "$WORK/otb" && cp "$fonts/glifoza-8x16.otb" "$WORK/otb/" || fail "no OpenType font directory"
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
echo PASS

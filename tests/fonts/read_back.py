#!/usr/bin/python3
"""The exported fonts, read back by readers this project did not write, against the glyphs.

  read_back.py GLYPH_REFERENCE FONT_EXPORT FONT_DIR

GLYPH_REFERENCE prints the screen's sets and the code page 866 table (see glyph_reference.cpp),
`FONT_EXPORT --glyphs SET` every glyph of a set's fonts. For each set and weight: the console
font through kbd's psfgettable and through a small reader of its format (the code page's 256
glyphs first, every other character on a glyph of its shape, identical shapes shared); the BDF,
PCF, OpenType bitmap and outline fonts through FreeType (every character drawn at the cell's
size and compared pixel for pixel, a missing one drawn as the box); the OpenType fonts' tables
through fontTools (advances, ascent and descent, OS/2 and hhea, names); fc-query's family, style,
pixel size and languages; bdftopcf takes the BDF without a word, and font_build.py makes the same
OpenType files once more, byte for byte.
"""
import gzip
import os
import subprocess
import sys
import tempfile

import freetype
from fontTools.ttLib import TTFont

failures = []
source_dir = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
changelog = os.path.join(source_dir, "packaging", "changelog")
with open(changelog, encoding="utf-8") as f:
    version = f.readline().split("(")[1].split(")")[0]


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


# The languages fontconfig must find in every font: those of the Cyrillic alphabets and of the
# Latin-1 letters.
LANGUAGES = ["ru", "uk", "be", "bg", "sr", "mk", "de", "fr", "es", "it", "pt", "nl", "sv", "da",
             "nb", "fi", "is", "en"]
WEIGHTS = {"regular": "", "bold": "-bold"}
MISSING = 0xFFFD  # the box for a character a font lacks
ABSENT = 0x4E2D  # a character none of the fonts has


def load_reference(program):
    """{set: (height, {code: (codepoint, [row bytes, bit 0 leftmost])})}"""
    sets = {}
    for line in subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines():
        name, code, codepoint, *rows = line.split()
        height = len(rows)
        sets.setdefault(name, (height, {}))[1][int(code, 16)] = (int(codepoint, 16), [int(r, 16) for r in rows])
    return sets


def load_font_glyphs(program, name):
    """{weight: {codepoint: [row bytes, bit 0 leftmost]}} of one set's fonts"""
    out = subprocess.run([program, "--glyphs", name], check=True, capture_output=True, text=True).stdout
    weights = {}
    for line in out.splitlines():
        weight, codepoint, *rows = line.split()
        weights.setdefault(weight, {})[int(codepoint, 16)] = [int(r, 16) for r in rows]
    return weights


def expected_cell(rows):
    """The glyph as a list of strings of '#' and '.', column 0 first."""
    return ["".join("#" if (r >> x) & 1 else "." for x in range(8)) for r in rows]


# The console font -----------------------------------------------------------------------------

def read_psf2(data):
    """(height, width, [glyph rows as '#'/'.' strings], [[codepoints] per glyph])"""
    if data[:4] != b"\x72\xb5\x4a\x86":
        raise ValueError("no PSF2 magic")
    words = [int.from_bytes(data[4 + 4 * i:8 + 4 * i], "little") for i in range(7)]
    version, header_size, flags, length, charsize, height, width = words
    if version != 0 or not flags & 1:
        raise ValueError("version %d, flags %d" % (version, flags))
    row_bytes = (width + 7) // 8
    glyphs = []
    for g in range(length):
        start = header_size + g * charsize
        cell = []
        for y in range(height):
            row = data[start + y * row_bytes:start + (y + 1) * row_bytes]
            bits = int.from_bytes(row, "big")
            cell.append("".join("#" if bits >> (8 * row_bytes - 1 - x) & 1 else "." for x in range(width)))
        glyphs.append(cell)
    table, pos = [], header_size + length * charsize
    for g in range(length):
        end = data.index(b"\xff", pos)
        entry = data[pos:end]
        pos = end + 1
        if b"\xfe" in entry:
            raise ValueError("glyph %d has a sequence entry" % g)
        table.append([ord(c) for c in entry.decode("utf-8")])
    if pos != len(data):
        raise ValueError("%d bytes after the table" % (len(data) - pos))
    return height, width, glyphs, table


def check_psf(path, height, table_glyphs, font_glyphs, scratch):
    """table_glyphs: {code: (codepoint, rows)} for the first 256 places; font_glyphs: every
    character's rows."""
    with gzip.open(path) as f:
        data = f.read()
    try:
        h, w, cells, table = read_psf2(data)
    except ValueError as e:
        check(False, "%s: not a PSF2 font: %s" % (path, e))
        return 0
    check((h, w) == (height, 8) and 256 <= len(cells) <= 512,
          "%s: %d glyphs of %dx%d" % (path, len(cells), w, h))
    for code in range(256):
        cp, rows = table_glyphs[code]
        check(cells[code] == expected_cell(rows), "%s: glyph %02X differs" % (path, code))
        check(code == 0 or cp in table[code], "%s: glyph %02X does not stand for U+%04X" % (path, code, cp))
    mapped = {}
    for g, characters in enumerate(table):
        for c in characters:
            check(c not in mapped, "%s: U+%04X stands on glyphs %d and %d" % (path, c, mapped.get(c, -1), g))
            mapped[c] = g
    check(set(mapped) == set(font_glyphs), "%s: characters missing %s, extra %s" % (
        path, sorted(set(font_glyphs) - set(mapped))[:8], sorted(set(mapped) - set(font_glyphs))[:8]))
    wrong = [c for c, g in mapped.items() if c in font_glyphs and cells[g] != expected_cell(font_glyphs[c])]
    check(not wrong, "%s: %d characters on a glyph of another shape: %s" % (path, len(wrong), wrong[:8]))
    extra = [tuple(cell) for cell in cells[256:]]
    check(len(set(extra)) == len(extra) and not set(extra) & {tuple(c) for c in cells[:256]},
          "%s: a glyph past the code page's 256 has the shape of another glyph" % path)

    # kbd's own reader of the table.
    plain = os.path.join(scratch, "font.psf")
    with open(plain, "wb") as f:
        f.write(data)
    out = subprocess.run(["psfgettable", plain], capture_output=True, text=True)
    if not check(out.returncode == 0, "psfgettable %s: %s" % (path, out.stderr.strip())):
        return 0
    seen = {}
    for line in out.stdout.splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        position, *values = line.split()
        seen[int(position, 16)] = sorted(int(v[2:], 16) for v in values)
    want = {g: sorted(characters) for g, characters in enumerate(table)}
    check(seen == want, "psfgettable %s: another table (%d entries)" % (path, len(seen)))
    return len(cells)


# BDF, PCF and OpenType fonts through FreeType ----------------------------------------------------

def draw(face, cp, ascent, height):
    """The cell FreeType draws for a character, or None when a pixel falls outside the cell."""
    face.load_char(cp, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO | freetype.FT_LOAD_MONOCHROME)
    g = face.glyph
    b = g.bitmap
    cell = [["."] * 8 for _ in range(height)]
    for y in range(b.rows):
        for x in range(b.width):
            if b.buffer[y * b.pitch + x // 8] >> (7 - x % 8) & 1:
                cx, cy = g.bitmap_left + x, ascent - g.bitmap_top + y
                if not (0 <= cx < 8 and 0 <= cy < height):
                    return None, g.advance.x
                cell[cy][cx] = "#"
    return ["".join(r) for r in cell], g.advance.x


def check_face(path, height, glyphs, family, style):
    face = freetype.Face(path)
    scalable = path.endswith(".ttf")
    if not check(face.is_scalable == scalable and face.num_fixed_sizes == (0 if scalable else 1),
                 "%s: %d bitmap sizes, scalable %s" % (path, face.num_fixed_sizes, face.is_scalable)):
        return 0
    if scalable:
        face.set_pixel_sizes(0, height)
    else:
        face.select_size(0)
    check((face.family_name, face.style_name) == (family.encode(), style.encode()),
          "%s: family %r, style %r" % (path, face.family_name, face.style_name))
    ascent, descent = face.size.ascender // 64, -face.size.descender // 64
    check(ascent + descent == height, "%s: ascent %d + descent %d is not %d" % (path, ascent, descent, height))

    present, (c, index) = set(), face.get_first_char()
    while index:
        present.add(c)
        c, index = face.get_next_char(c, index)
    check(present == set(glyphs), "%s: characters missing %s, extra %s" % (
        path, sorted(set(glyphs) - present)[:8], sorted(present - set(glyphs))[:8]))
    wrong = []
    for cp in sorted(glyphs):
        cell, advance = draw(face, cp, ascent, height)
        if advance != 8 * 64 or cell != expected_cell(glyphs[cp]):
            wrong.append("U+%04X" % cp)
    check(not wrong, "%s: %d glyphs differ: %s" % (path, len(wrong), ", ".join(wrong[:8])))
    # A character the font lacks: the box, as wide as any other cell.
    cell, advance = draw(face, ABSENT, ascent, height)
    check(cell == expected_cell(glyphs[MISSING]) and advance == 8 * 64,
          "%s: a missing character is not drawn as the box" % path)
    return len(glyphs) - len(wrong)


def check_tables(path, height, glyphs, bold):
    font = TTFont(path)
    upem = font["head"].unitsPerEm
    pixel = upem // height
    check(upem == pixel * height, "%s: %d units an em for %d rows" % (path, upem, height))
    check(set(font["cmap"].getBestCmap()) == set(glyphs), "%s: fontTools finds another character map" % path)
    advances = {advance for advance, _ in font["hmtx"].metrics.values()}
    check(advances == {8 * pixel}, "%s: advances %s, not %d (8 pixels)" % (path, sorted(advances)[:5], 8 * pixel))
    hhea, os2 = font["hhea"], font["OS/2"]
    check(hhea.ascent - hhea.descent == upem and hhea.descent < 0 and hhea.lineGap == 0,
          "%s: hhea ascent %d, descent %d, line gap %d" % (path, hhea.ascent, hhea.descent, hhea.lineGap))
    check((os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap) == (hhea.ascent, hhea.descent, 0),
          "%s: OS/2 typo metrics %d %d %d against hhea %d %d" % (
              path, os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap, hhea.ascent, hhea.descent))
    check((os2.usWinAscent, os2.usWinDescent) == (hhea.ascent, -hhea.descent),
          "%s: OS/2 win metrics %d %d" % (path, os2.usWinAscent, os2.usWinDescent))
    check(os2.xAvgCharWidth == 8 * pixel and hhea.advanceWidthMax == 8 * pixel,
          "%s: average width %d, widest %d" % (path, os2.xAvgCharWidth, hhea.advanceWidthMax))
    check(os2.usWeightClass == (700 if bold else 400) and bool(os2.fsSelection & 0x20) == bold
          and os2.panose.bProportion == 9 and font["post"].isFixedPitch,
          "%s: weight %d, selection %x, monospaced %s" % (path, os2.usWeightClass, os2.fsSelection,
                                                         font["post"].isFixedPitch))
    check(font.getGlyphOrder()[0] == ".notdef", "%s: glyph 0 is %s" % (path, font.getGlyphOrder()[0]))
    stated = font["name"].getDebugName(5)
    check(stated == "Version " + version, "%s: the font says %r, the release is %s" % (path, stated, version))


def check_fc_query(path, height, family, style):
    out = subprocess.run(["fc-query", "-f", "%{family}\n%{style}\n%{pixelsize}\n%{spacing}\n%{lang}\n", path],
                         capture_output=True, text=True)
    if not check(out.returncode == 0, "fc-query %s: %s" % (path, out.stderr.strip())):
        return ""
    found, found_style, pixelsize, spacing, langs = (out.stdout.splitlines() + [""] * 5)[:5]
    check(found == family and found_style == style, "fc-query %s: %s %s" % (path, found, found_style))
    check(path.endswith(".ttf") or float(pixelsize) == height, "fc-query %s: pixel size %s" % (path, pixelsize))
    check(spacing in ("100", "110"), "fc-query %s: spacing %s, not monospaced" % (path, spacing))
    lacking = [lang for lang in LANGUAGES if lang not in langs.split("|")]
    check(not lacking, "fc-query %s: lacks the languages %s" % (path, " ".join(lacking)))
    return langs


def check_builds_again(base, scratch):
    for command in (["bdftopcf", "-t", "-o", os.path.join(scratch, "out.pcf"), base + ".bdf"],
                    [sys.executable, os.path.join(source_dir, "tools", "font_build.py"), base + ".bdf", version,
                     changelog, "--otb", os.path.join(scratch, "again.otb"), "--ttf",
                     os.path.join(scratch, "again.ttf")]):
        out = subprocess.run(command, capture_output=True, text=True)
        check(out.returncode == 0 and not out.stderr and not out.stdout,
              "%s: status %d, said %r" % (" ".join(command[:2]), out.returncode, (out.stdout + out.stderr)[:300]))
    for suffix in (".otb", ".ttf"):
        with open(os.path.join(scratch, "again" + suffix), "rb") as a, open(base + suffix, "rb") as b:
            check(a.read() == b.read(), "%s%s: made once more from the BDF, it is another file" % (base, suffix))


def main():
    reference, exporter, font_dir = sys.argv[1], sys.argv[2], sys.argv[3]
    sets = load_reference(reference)
    check(sorted(sets) == ["8x14", "8x16", "8x8"], "reference sets: %s" % sorted(sets))
    languages = ""
    with tempfile.TemporaryDirectory() as scratch:
        for name, (height, table) in sorted(sets.items()):
            weights = load_font_glyphs(exporter, name)
            regular = weights["regular"]
            # The fonts' glyphs of the code page's characters are the screen's own.
            for code in range(1, 256):
                cp, rows = table[code]
                check(regular.get(cp) == rows, "%s: U+%04X (code %02X) is not the screen's glyph" % (name, cp, code))
            for weight, suffix in WEIGHTS.items():
                glyphs = weights[weight]
                bold = weight == "bold"
                style = "Bold" if bold else "Regular"
                base = os.path.join(font_dir, "glifoza-" + name + suffix)
                # The console font's first 256 places: the code page's glyphs of this weight.
                places = {code: (cp, glyphs[cp] if code else rows) for code, (cp, rows) in table.items()}
                shapes = check_psf(base + ".psf.gz", height, places, glyphs, scratch)
                drawn = [check_face(base + s, height, glyphs, "Glifoza", style) for s in (".bdf", ".pcf.gz", ".otb")]
                drawn.append(check_face(base + ".ttf", height, glyphs, "Glifoza " + name, style))
                for suffix_ in (".otb", ".ttf"):
                    check_tables(base + suffix_, height, glyphs, bold)
                check_fc_query(base + ".pcf.gz", height, "Glifoza", style)
                languages = check_fc_query(base + ".otb", height, "Glifoza", style)
                check_fc_query(base + ".ttf", height, "Glifoza " + name, style)
                check_builds_again(base, scratch)
                print("%s %s: %d characters; console font %d glyphs; BDF, PCF, OTB, TTF: %s glyphs equal" % (
                    name, weight, len(glyphs), shapes, "/".join(str(d) for d in drawn)))
    print("fontconfig's languages:", languages.replace("|", " "))
    for message in failures:
        print("FAIL:", message)
    print("FAIL" if failures else "PASS")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The exported fonts, read back by readers this project did not write, against the glyph sets.

  read_back.py GLYPH_REFERENCE FONT_DIR

GLYPH_REFERENCE prints the sets and the code page 866 table (see glyph_reference.cpp). For each
set: the console font through kbd's psfgettable and through a small reader of its format; the
BDF, PCF and OpenType bitmap fonts through FreeType (every code point drawn into a cell and
compared pixel for pixel) and the OpenType font's character map and names through fontTools;
fc-query's family, pixel size and languages; bdftopcf and fonttosfnt take the BDF without a word,
and the OpenType font made once more from it is the same file, byte for byte.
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


def load_reference(program):
    """{set: (height, {code: (codepoint, [row bytes, bit 0 leftmost])})}"""
    sets = {}
    for line in subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines():
        name, code, codepoint, *rows = line.split()
        height = len(rows)
        sets.setdefault(name, (height, {}))[1][int(code, 16)] = (int(codepoint, 16), [int(r, 16) for r in rows])
    return sets


def expected_cell(rows):
    """The glyph as a list of strings of '#' and '.', column 0 first."""
    return ["".join("#" if (r >> x) & 1 else "." for x in range(8)) for r in rows]


def expected_characters(glyphs):
    """{codepoint: code} for every code that stands for a character (all but code 0)."""
    return {cp: code for code, (cp, _) in glyphs.items() if code != 0}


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


def check_psf(name, height, glyphs, path, scratch):
    with gzip.open(path) as f:
        data = f.read()
    try:
        h, w, cells, table = read_psf2(data)
    except ValueError as e:
        check(False, "%s: not a PSF2 font: %s" % (path, e))
        return
    check((h, w, len(cells)) == (height, 8, 256), "%s: %d glyphs of %dx%d" % (path, len(cells), w, h))
    for code in range(min(256, len(cells))):
        cp, rows = glyphs[code]
        check(cells[code] == expected_cell(rows), "%s: glyph %02X differs" % (path, code))
        want = [] if code == 0 else [cp]
        check(table[code] == want, "%s: glyph %02X stands for %s, not %s" % (path, code, table[code], want))

    # kbd's own reader of the table.
    plain = os.path.join(scratch, name + ".psf")
    with open(plain, "wb") as f:
        f.write(data)
    out = subprocess.run(["psfgettable", plain], capture_output=True, text=True)
    if not check(out.returncode == 0, "psfgettable %s: %s" % (path, out.stderr.strip())):
        return
    seen = {}
    for line in out.stdout.splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        position, *values = line.split()
        seen[int(position, 16)] = [int(v[2:], 16) for v in values]
    want = {code: ([] if code == 0 else [glyphs[code][0]]) for code in range(256)}
    check(seen == want, "psfgettable %s: the table differs from code page 866 (%d entries)" % (path, len(seen)))


# BDF, PCF and OpenType bitmap fonts through FreeType --------------------------------------------

def check_face(path, height, glyphs):
    face = freetype.Face(path)
    if not check(face.num_fixed_sizes == 1 and not face.is_scalable,
                 "%s: %d bitmap sizes, scalable %s" % (path, face.num_fixed_sizes, face.is_scalable)):
        return
    face.select_size(0)
    check(face.family_name == b"Glifoza", "%s: family %r" % (path, face.family_name))
    ascent, descent = face.size.ascender // 64, -face.size.descender // 64
    check(ascent + descent == height, "%s: ascent %d + descent %d is not %d" % (path, ascent, descent, height))

    characters = expected_characters(glyphs)
    present, (c, index) = set(), face.get_first_char()
    while index:
        present.add(c)
        c, index = face.get_next_char(c, index)
    check(present == set(characters),
          "%s: characters missing %s, extra %s" % (path, sorted(set(characters) - present)[:8],
                                                   sorted(present - set(characters))[:8]))
    wrong = []
    for cp, code in sorted(characters.items()):
        face.load_char(cp, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
        g = face.glyph
        b = g.bitmap
        cell = [["."] * 8 for _ in range(height)]
        inside = True
        for y in range(b.rows):
            for x in range(b.width):
                if b.buffer[y * b.pitch + x // 8] >> (7 - x % 8) & 1:
                    cx, cy = g.bitmap_left + x, ascent - g.bitmap_top + y
                    if 0 <= cx < 8 and 0 <= cy < height:
                        cell[cy][cx] = "#"
                    else:
                        inside = False
        if not inside or g.advance.x != 8 * 64 or ["".join(r) for r in cell] != expected_cell(glyphs[code][1]):
            wrong.append("U+%04X (code %02X)" % (cp, code))
    check(not wrong, "%s: %d glyphs differ: %s" % (path, len(wrong), ", ".join(wrong[:8])))
    return len(characters) - len(wrong)


def check_otb_tables(path, glyphs):
    font = TTFont(path)
    check(set(font["cmap"].getBestCmap()) == set(expected_characters(glyphs)),
          "%s: fontTools finds another character map" % path)
    stated = font["name"].getDebugName(5)
    check(stated == "Version " + version, "%s: the font says %r, the release is %s" % (path, stated, version))


def check_fc_query(path, height):
    out = subprocess.run(["fc-query", "-f", "%{family}\n%{pixelsize}\n%{lang}\n", path],
                         capture_output=True, text=True)
    if not check(out.returncode == 0, "fc-query %s: %s" % (path, out.stderr.strip())):
        return
    family, pixelsize, langs = out.stdout.splitlines()[:3]
    check(family == "Glifoza", "fc-query %s: family %s" % (path, family))
    check(float(pixelsize) == height, "fc-query %s: pixel size %s" % (path, pixelsize))
    check("ru" in langs.split("|"), "fc-query %s: ru is not among %s" % (path, langs))


def check_compilers_quiet(name, bdf, otb, scratch):
    again = os.path.join(scratch, "again.otb")
    for command in (["bdftopcf", "-t", "-o", os.path.join(scratch, "out.pcf"), bdf],
                    ["fonttosfnt", "-b", "-c", "-g", "2", "-m", "2", "-o", again, bdf],
                    [sys.executable, os.path.join(source_dir, "tools", "otb_finish.py"), again, name, version, changelog]):
        out = subprocess.run(command, capture_output=True, text=True)
        check(out.returncode == 0 and not out.stderr and not out.stdout,
              "%s: status %d, said %r" % (" ".join(command[:2]), out.returncode, (out.stdout + out.stderr)[:300]))
    with open(again, "rb") as a, open(otb, "rb") as b:
        check(a.read() == b.read(), "%s: made once more from the BDF, it is another file" % otb)


def main():
    reference, font_dir = sys.argv[1], sys.argv[2]
    sets = load_reference(reference)
    check(sorted(sets) == ["8x14", "8x16", "8x8"], "reference sets: %s" % sorted(sets))
    with tempfile.TemporaryDirectory() as scratch:
        for name, (height, glyphs) in sorted(sets.items()):
            base = os.path.join(font_dir, "glifoza-" + name)
            check_psf(name, height, glyphs, base + ".psf.gz", scratch)
            drawn = [check_face(base + suffix, height, glyphs) for suffix in (".bdf", ".pcf.gz", ".otb")]
            check_otb_tables(base + ".otb", glyphs)
            for suffix in (".pcf.gz", ".otb"):
                check_fc_query(base + suffix, height)
            check_compilers_quiet(name, base + ".bdf", base + ".otb", scratch)
            print("%s: BDF, PCF, OTB: %s glyphs equal to the set" % (name, "/".join(str(d) for d in drawn)))
    for message in failures:
        print("FAIL:", message)
    print("FAIL" if failures else "PASS")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

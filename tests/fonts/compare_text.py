#!/usr/bin/python3
"""Compares a picture of text, cell by cell, with the glyphs of a set's fonts.

  compare_text.py PICTURE.ppm TEXT GLYPHS [LACKING]

PICTURE shows white text on black from its top left corner in 8-pixel-wide cells as tall as the
set's glyphs; TEXT the lines it shows (UTF-8), each starting with "regular|" or "bold|", the
weight it is drawn in; GLYPHS the output of `font_export --glyphs SET`. Every cell of the
picture's grid is compared, blank cells too: a cell beyond the text must be a space. A character
the fonts lack is expected as their box, U+FFFD, or as the glyph of the code point LACKING
(hexadecimal) where the program draws such characters its own way. Status 0 when all are equal.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from ppm import read_ppm  # noqa: E402


def main():
    shot, text, reference = sys.argv[1:4]
    lacking = int(sys.argv[4], 16) if len(sys.argv) > 4 else 0xFFFD
    glyphs = {}
    for line in open(reference):
        weight, codepoint, *rows = line.split()
        glyphs[(weight, int(codepoint, 16))] = [int(r, 16) for r in rows]
    height = len(glyphs[("regular", 0x20)])
    width, image_height, pixels = read_ppm(shot)
    columns, rows = width // 8, image_height // height
    lines = [line.split("|", 1) for line in open(text, encoding="utf-8").read().split("\n") if line]
    wrong = []
    for r in range(rows):
        weight, line = lines[r] if r < len(lines) else ("regular", "")
        for c in range(columns):
            cp = ord(line[c]) if c < len(line) else 0x20
            rows_of = glyphs.get((weight, cp), glyphs[(weight, lacking)])
            cell_ok = all(
                pixels[((r * height + y) * width + c * 8 + x) * 3:((r * height + y) * width + c * 8 + x) * 3 + 3] == (b"\xff\xff\xff" if rows_of[y] >> x & 1 else b"\x00\x00\x00")
                for y in range(height) for x in range(8))
            if not cell_ok:
                wrong.append((r, c))
    if wrong or image_height % height or width % 8:
        print("%dx%d picture: %d of %d cells differ, first at row/column %s" % (
            width, image_height, len(wrong), rows * columns, wrong[:6]))
        return 1
    print("%d cells (%d x %d) equal to the glyphs" % (rows * columns, columns, rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())

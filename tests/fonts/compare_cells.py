#!/usr/bin/python3
"""Compares a terminal's screenshot, cell by cell, with the glyphs of one set.

  compare_cells.py SCREENSHOT.ppm TEXT REFERENCE SET

SCREENSHOT is the terminal's text area from its top left corner, white text on black, with
8-pixel-wide cells as tall as the set's glyphs; TEXT the lines it shows (UTF-8); REFERENCE the
output of glyph_reference. Every cell of the screenshot's grid is compared, blank cells too: a
cell beyond the text must show the space's glyph. Status 0 when all are equal.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from ppm import read_ppm  # noqa: E402


def main():
    shot, text, reference, set_name = sys.argv[1:5]
    glyphs, codes = {}, {}
    for line in open(reference):
        name, code, codepoint, *rows = line.split()
        if name == set_name:
            glyphs[int(code, 16)] = [int(r, 16) for r in rows]
            if int(code, 16) != 0:
                codes[int(codepoint, 16)] = int(code, 16)
    height = len(glyphs[0x20])
    width, image_height, pixels = read_ppm(shot)
    columns, rows = width // 8, image_height // height
    lines = open(text, encoding="utf-8").read().split("\n")
    wrong = []
    for r in range(rows):
        line = lines[r] if r < len(lines) else ""
        for c in range(columns):
            code = codes[ord(line[c])] if c < len(line) else 0x20
            for y in range(height):
                for x in range(8):
                    at = ((r * height + y) * width + c * 8 + x) * 3
                    lit = glyphs[code][y] >> x & 1
                    if pixels[at:at + 3] != (b"\xff\xff\xff" if lit else b"\x00\x00\x00"):
                        wrong.append((r, c))
                        break
                else:
                    continue
                break
    if wrong:
        print("%d of %d cells differ, first at row/column %s" % (len(wrong), rows * columns, wrong[:6]))
        return 1
    print("%d cells (%d x %d) equal to the %s glyphs" % (rows * columns, columns, rows, set_name))
    return 0


if __name__ == "__main__":
    sys.exit(main())

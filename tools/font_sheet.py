#!/usr/bin/python3
"""Renders every glyph of a font's two weights as a PNG sheet, for a person to judge each pixel.

  font_sheet.py REGULAR.bdf BOLD.bdf OUT.png

Sixteen characters to a line in code point order, each labelled with its code point; the regular
glyph on the left, the bold one on the right, scaled up with a faint pixel grid. The characters
that code page 866 lacks (those drawn for the fonts alone) have a tinted label.
"""
import os
import struct
import sys
import zlib

# Hexadecimal digits for the labels, 3 x 5 pixels, rows top to bottom.
DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"], "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["##.", "..#", ".#.", "#..", "###"], "3": ["##.", "..#", ".#.", "..#", "##."],
    "4": ["#.#", "#.#", "###", "..#", "..#"], "5": ["###", "#..", "##.", "..#", "##."],
    "6": [".##", "#..", "###", "#.#", "###"], "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"], "9": ["###", "#.#", "###", "..#", "##."],
    "A": [".#.", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": [".##", "#..", "#..", "#..", ".##"], "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"], "F": ["###", "#..", "##.", "#..", "#.."],
}
SCALE = 3
PAPER, INK, GRID, LABEL, NEW_LABEL = (255, 255, 255), (0, 0, 0), (228, 228, 228), (90, 90, 90), (200, 60, 0)


def read_bdf(path):
    """(height, {codepoint: [rows as ints, bit 7 the leftmost pixel]}, properties)"""
    glyphs, properties, height = {}, {}, 0
    with open(path, encoding="ascii") as f:
        lines = iter(f.read().splitlines())
    for line in lines:
        key, _, value = line.partition(" ")
        if key == "FONTBOUNDINGBOX":
            height = int(value.split()[1])
        elif key in ("FONT_ASCENT", "FONT_DESCENT", "DEFAULT_CHAR"):
            properties[key] = int(value)
        elif key == "ENCODING":
            code = int(value.split()[0])
        elif key == "BITMAP":
            glyphs[code] = [int(next(lines), 16) for _ in range(height)]
    return height, glyphs, properties


def cp866_characters():
    """The characters of code page 866 as the glyph sets have them: the PC symbols below 32 and
    at 127, the code page's own characters elsewhere."""
    symbols = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂"
    return {ord(c) for c in symbols} | {ord(bytes([b]).decode("cp866")) for b in range(32, 256) if b != 127}


def write_png(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(v for p in pixels[y * width:(y + 1) * width] for v in p) for y in range(height))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path + ".tmp", "wb") as f:
        f.write(png)
    os.replace(path + ".tmp", path)


def main():
    regular_path, bold_path, out = sys.argv[1:4]
    height, regular, _ = read_bdf(regular_path)
    _, bold, _ = read_bdf(bold_path)
    known = cp866_characters()
    codes = sorted(regular)
    glyph_w, glyph_h = 8 * SCALE, height * SCALE
    cell_w, cell_h = 2 * glyph_w + 3 * 4, glyph_h + 12
    columns, rows = 16, (len(codes) + 15) // 16
    width, total_h = columns * cell_w + 4, rows * cell_h + 4
    pixels = [PAPER] * (width * total_h)

    def put(x, y, colour):
        pixels[y * width + x] = colour

    for i, code in enumerate(codes):
        x0, y0 = 4 + (i % columns) * cell_w, 4 + (i // columns) * cell_h
        for n, digit in enumerate("%04X" % code):
            for dy, line in enumerate(DIGITS[digit]):
                for dx, bit in enumerate(line):
                    if bit == "#":
                        put(x0 + n * 4 + dx, y0 + dy, LABEL if code in known else NEW_LABEL)
        for k, glyphs in enumerate((regular, bold)):
            gx, gy = x0 + k * (glyph_w + 4), y0 + 8
            for y in range(height):
                for x in range(8):
                    lit = glyphs[code][y] >> (7 - x) & 1
                    for sy in range(SCALE):
                        for sx in range(SCALE):
                            edge = sx == SCALE - 1 or sy == SCALE - 1
                            put(gx + x * SCALE + sx, gy + y * SCALE + sy, INK if lit else (GRID if edge else PAPER))
    write_png(out, width, total_h, pixels)


if __name__ == "__main__":
    main()

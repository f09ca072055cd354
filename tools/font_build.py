#!/usr/bin/python3
"""Makes the OpenType fonts of one BDF font that font_export wrote.

  font_build.py FONT.bdf VERSION CHANGELOG [--otb OUT.otb] [--ttf OUT.ttf] [--woff2 OUT.woff2]

--otb   the bitmap font for fontconfig, Pango and GTK: one strike at the cell's height, family
        "Glifoza" like the X11 fonts;
--ttf   an outline font in which every lit pixel is a square, family "Glifoza 8x16" (8x14, 8x8),
        exact at the cell's pixel size and at its whole multiples;
--woff2 the same outline font, compressed for web pages.

Every unit is an exact fraction of a pixel: 128 units a pixel, an em as tall as the cell, so
that each advance is 8 pixels at the native size and the ascent and descent add up to the cell.
Glyph 0 (.notdef) is the box of the font's DEFAULT_CHAR. The header carries the release's date
(SOURCE_DATE_EPOCH when set, else the date of the changelog's latest entry), so the same sources
always give the same files. Each file is written beside its place and renamed into it.
"""
import argparse
import email.utils
import logging
import os
import sys

from fontTools.agl import UV2AGL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

UNIT = 128  # font units a pixel
# Latin text, monospaced (bProportion 9); bWeight is set for each weight.
PANOSE = {"bFamilyType": 2, "bSerifStyle": 0, "bWeight": 0, "bProportion": 9, "bContrast": 0,
          "bStrokeVariation": 0, "bArmStyle": 0, "bLetterForm": 0, "bMidline": 0, "bXHeight": 0}
SECONDS_1904_TO_1970 = 2082844800  # the header's dates count seconds from 1904


def read_bdf(path):
    font = {"glyphs": {}}
    with open(path, encoding="ascii") as f:
        lines = iter(f.read().splitlines())
    code = None
    for line in lines:
        key, _, value = line.partition(" ")
        if key == "FONTBOUNDINGBOX":
            font["height"] = int(value.split()[1])
        elif key in ("FONT_ASCENT", "FONT_DESCENT", "CAP_HEIGHT", "X_HEIGHT", "DEFAULT_CHAR", "PIXEL_SIZE"):
            font[key] = int(value)
        elif key in ("WEIGHT_NAME", "FACE_NAME", "COPYRIGHT", "NOTICE", "FAMILY_NAME"):
            font[key] = value.strip('"')
        elif key == "ENCODING":
            code = int(value.split()[0])
        elif key == "BITMAP":
            font["glyphs"][code] = [int(next(lines), 16) for _ in range(font["height"])]
    missing = [k for k in ("height", "FONT_ASCENT", "FONT_DESCENT", "DEFAULT_CHAR", "FACE_NAME") if k not in font]
    if missing or font["DEFAULT_CHAR"] not in font["glyphs"]:
        raise SystemExit("font_build.py: %s lacks %s" % (path, ", ".join(missing) or "its default character"))
    return font


def release_time(changelog):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    with open(changelog, encoding="utf-8") as f:
        for line in f:
            if line.startswith(" -- "):
                return int(email.utils.parsedate_to_datetime(line.split("  ")[-1]).timestamp())
    raise SystemExit("font_build.py: %s has no dated entry" % changelog)


def glyph_name(code):
    return UV2AGL.get(code, "uni%04X" % code if code < 0x10000 else "u%05X" % code)


def outline(rows, ascent):
    """The contours of a glyph's lit pixels: squares joined where they share an edge, outer
    contours clockwise, holes counter-clockwise, as TrueType wants them; y grows upwards."""
    lit = {(x, y) for y, row in enumerate(rows) for x in range(8) if row >> (7 - x) & 1}
    edges = {}  # start point -> end points, every pixel's edges clockwise; shared edges cancel
    for x, y in lit:
        top, bottom = ascent - y, ascent - y - 1
        square = [(x, top), (x + 1, top), (x + 1, bottom), (x, bottom)]
        for i in range(4):
            a, b = square[i], square[(i + 1) % 4]
            if a in edges.get(b, ()):
                edges[b].remove(a)
            else:
                edges.setdefault(a, []).append(b)
    contours = []
    while any(edges.values()):
        start = min(p for p, ends in edges.items() if ends)
        contour, point, direction = [start], start, None
        while True:
            ends = edges[point]
            if len(ends) > 1 and direction:
                # Where two squares touch only at a corner, keep them apart: turn right.
                right = (direction[1], -direction[0])
                ends.sort(key=lambda e: (e[0] - point[0], e[1] - point[1]) != right)
            end = ends.pop(0)
            direction = (end[0] - point[0], end[1] - point[1])
            point = end
            if point == start:
                break
            contour.append(point)
        # Points in the middle of a straight run are not needed.
        corners = [p for i, p in enumerate(contour)
                   if (p[0] - contour[i - 1][0], p[1] - contour[i - 1][1]) !=
                   (contour[(i + 1) % len(contour)][0] - p[0], contour[(i + 1) % len(contour)][1] - p[1])]
        contours.append(corners)
    return contours


def build(font, version, changelog, outlines):
    height, ascent, descent = font["height"], font["FONT_ASCENT"], font["FONT_DESCENT"]
    bold = font.get("WEIGHT_NAME") == "Bold"
    style = "Bold" if bold else "Regular"
    set_name = font["FACE_NAME"].split()[1]
    family = "Glifoza " + set_name if outlines else "Glifoza"
    codes = sorted(c for c in font["glyphs"])
    order = [".notdef"] + [glyph_name(c) for c in codes]
    bitmaps = dict(zip(order, [font["glyphs"][font["DEFAULT_CHAR"]]] + [font["glyphs"][c] for c in codes]))

    builder = FontBuilder(UNIT * height, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({c: glyph_name(c) for c in codes})
    metrics = {}
    if outlines:
        glyphs = {}
        for name in order:
            pen = TTGlyphPen(None)
            for contour in outline(bitmaps[name], ascent):
                pen.moveTo((contour[0][0] * UNIT, contour[0][1] * UNIT))
                for x, y in contour[1:]:
                    pen.lineTo((x * UNIT, y * UNIT))
                pen.closePath()
            glyphs[name] = pen.glyph()
        builder.setupGlyf(glyphs)
        glyf = builder.font["glyf"]
        for name in order:
            glyph = glyf[name]
            metrics[name] = (8 * UNIT, getattr(glyph, "xMin", 0) if glyph.numberOfContours else 0)
    else:
        metrics = {name: (8 * UNIT, 0) for name in order}
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ascent * UNIT, descent=-descent * UNIT, lineGap=0)
    version_text = "Version %s" % version
    builder.setupNameTable({
        "familyName": family,
        "styleName": style,
        "uniqueFontIdentifier": "Glifoza %s %s %s" % (set_name, style, version),
        "fullName": "%s %s" % (family, style) if outlines else "Glifoza %s %s" % (set_name, style),
        "psName": "Glifoza%s-%s" % (set_name if outlines else set_name + "Bitmap", style),
        "version": version_text,
        "copyright": font.get("COPYRIGHT", ""),
        "description": font.get("NOTICE", ""),
    })
    builder.setupOS2(
        version=4,
        xAvgCharWidth=8 * UNIT,
        usWeightClass=700 if bold else 400,
        fsSelection=(1 << 5 if bold else 1 << 6) | 1 << 7,  # bold or regular; use the typo metrics
        sTypoAscender=ascent * UNIT,
        sTypoDescender=-descent * UNIT,
        sTypoLineGap=0,
        usWinAscent=ascent * UNIT,
        usWinDescent=descent * UNIT,
        sxHeight=font.get("X_HEIGHT", 0) * UNIT,
        sCapHeight=font.get("CAP_HEIGHT", 0) * UNIT,
        yStrikeoutSize=UNIT,
        yStrikeoutPosition=(font.get("X_HEIGHT", 0) * UNIT) // 2,
        panose=dict(PANOSE, bWeight=8 if bold else 5),
        ulCodePageRange1=(1 << 0) | (1 << 2),  # Latin 1, Cyrillic
        ulCodePageRange2=(1 << 17),  # code page 866
        achVendID="GLFZ",
        fsType=0,  # installable: no restriction on embedding
        usDefaultChar=0,
        usBreakChar=32,
        usMaxContext=1,
    )
    builder.setupPost(isFixedPitch=1, underlinePosition=-UNIT, underlineThickness=UNIT)
    builder.font["OS/2"].recalcUnicodeRanges(builder.font)
    builder.setupMaxp() if outlines else None
    ttfont = builder.font
    head = ttfont["head"]
    head.created = head.modified = release_time(changelog) + SECONDS_1904_TO_1970
    head.fontRevision = float(".".join(version.split(".")[:2]))
    head.macStyle = 1 if bold else 0
    head.lowestRecPPEM = height
    if not outlines:
        add_bitmaps(ttfont, order, bitmaps, height, ascent, descent)
        # Without outlines fontTools would take every extent for 0: each glyph is one cell.
        ttfont.recalcBBoxes = False
        hhea = ttfont["hhea"]
        hhea.advanceWidthMax = hhea.xMaxExtent = 8 * UNIT
        hhea.minLeftSideBearing = hhea.minRightSideBearing = 0
        head.xMin, head.yMin, head.xMax, head.yMax = 0, -descent * UNIT, 8 * UNIT, ascent * UNIT
    return ttfont


def add_bitmaps(ttfont, order, bitmaps, height, ascent, descent):
    """One strike of full-cell bitmaps (EBDT/EBLC), every glyph 8 pixels wide and `height` tall."""
    from fontTools.ttLib.tables._m_a_x_p import table__m_a_x_p
    maxp = table__m_a_x_p()
    maxp.tableVersion = 0x00005000
    maxp.numGlyphs = len(order)
    ttfont["maxp"] = maxp
    line = lambda direction: (
        '<sbitLineMetrics direction="%s"><ascender value="%d"/><descender value="%d"/>'
        '<widthMax value="8"/><caretSlopeNumerator value="0"/><caretSlopeDenominator value="1"/>'
        '<caretOffset value="0"/><minOriginSB value="0"/><minAdvanceSB value="0"/>'
        '<maxBeforeBL value="%d"/><minAfterBL value="%d"/><pad1 value="0"/><pad2 value="0"/>'
        '</sbitLineMetrics>' % (direction, ascent, -descent, ascent, -descent))
    ebdt = ['<EBDT><header version="2.0"/><strikedata index="0">']
    for name in order:
        ebdt.append(
            '<ebdt_bitmap_format_1 name="%s"><SmallGlyphMetrics><height value="%d"/><width value="8"/>'
            '<BearingX value="0"/><BearingY value="%d"/><Advance value="8"/></SmallGlyphMetrics>'
            '<rawimagedata>%s</rawimagedata></ebdt_bitmap_format_1>'
            % (name, height, ascent, "".join("%02x" % r for r in bitmaps[name])))
    ebdt.append("</strikedata></EBDT>")
    eblc = ['<EBLC><header version="2.0"/><strike index="0"><bitmapSizeTable>', line("hori"), line("vert"),
            '<colorRef value="0"/><startGlyphIndex value="0"/><endGlyphIndex value="%d"/>'
            '<ppemX value="%d"/><ppemY value="%d"/><bitDepth value="1"/><flags value="1"/>'
            '</bitmapSizeTable>' % (len(order) - 1, height, height),
            '<eblc_index_sub_table_1 imageFormat="1" firstGlyphIndex="0" lastGlyphIndex="%d">' % (len(order) - 1)]
    eblc += ['<glyphLoc id="%d" name="%s"/>' % (i, name) for i, name in enumerate(order)]
    eblc.append("</eblc_index_sub_table_1></strike></EBLC>")
    import io
    xml = '<?xml version="1.0" encoding="UTF-8"?><ttFont sfntVersion="\\x00\\x01\\x00\\x00">%s%s</ttFont>' % (
        "".join(ebdt), "".join(eblc))
    ttfont.importXML(io.StringIO(xml))


def save(ttfont, path, flavor=None):
    ttfont.flavor = flavor
    ttfont.recalcTimestamp = False
    ttfont.save(path + ".part", reorderTables=True)
    os.replace(path + ".part", path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bdf")
    parser.add_argument("version")
    parser.add_argument("changelog")
    parser.add_argument("--otb")
    parser.add_argument("--ttf")
    parser.add_argument("--woff2")
    args = parser.parse_args()
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    font = read_bdf(args.bdf)
    if args.otb:
        save(build(font, args.version, args.changelog, outlines=False), args.otb)
    if args.ttf or args.woff2:
        outline_font = build(font, args.version, args.changelog, outlines=True)
        if args.ttf:
            save(outline_font, args.ttf)
        if args.woff2:
            save(TTFont(args.ttf) if args.ttf else outline_font, args.woff2, "woff2")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Completes an OpenType bitmap font that fonttosfnt made from a BDF font.

  otb_finish.py FONT.otb SET VERSION CHANGELOG

fonttosfnt names every font "Version 0.0", cuts its description short and stamps it with the
time of the run (in a form font readers take for garbage). This puts the set and the release's
version in the names and the release's date (SOURCE_DATE_EPOCH when set, else the date of the
changelog's latest entry) in the header, so the same sources always give the same file. The
bitmaps and the character map are not touched.
"""
import email.utils
import logging
import os
import sys

from fontTools.ttLib import TTFont

# The header's dates count seconds from 1904, the Unix clock from 1970.
SECONDS_1904_TO_1970 = 2082844800


def release_time(changelog):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    with open(changelog, encoding="utf-8") as f:
        for line in f:
            if line.startswith(" -- "):
                return int(email.utils.parsedate_to_datetime(line.split("  ")[-1]).timestamp())
    raise SystemExit("otb_finish.py: %s has no dated entry" % changelog)


def main():
    path, glyph_set, version, changelog = sys.argv[1:5]
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # it would only talk of the dates
    font = TTFont(path, recalcTimestamp=False)
    head = font["head"]
    head.created = head.modified = release_time(changelog) + SECONDS_1904_TO_1970
    head.fontRevision = float(".".join(version.split(".")[:2]))
    names = font["name"]
    family = names.getDebugName(1)
    notice = "The code page 866 glyphs of %s, %s cells" % (family.lower(), glyph_set)
    for record in list(names.names):
        if record.nameID in (3, 5, 10):
            names.removeNames(nameID=record.nameID)
    names.setName("Version %s" % version, 5, 3, 1, 0x409)
    names.setName("%s %s %s" % (family, glyph_set, version), 3, 3, 1, 0x409)
    names.setName(notice, 10, 3, 1, 0x409)
    font.save(path + ".finished", reorderTables=False)
    os.replace(path + ".finished", path)


if __name__ == "__main__":
    main()

// Fitting the 16-row glyphs into a 14-row cell, the one way both 14-row tables are made. Every
// glyph keeps rows 0-13 of its 16-row form, except those whose strokes reach below row 12 and
// would lose ink or touch the next line: they are either mapped row by row (row i of the 14-row
// glyph is row from[i] of the tall one, or blank) or drawn anew for 14 rows.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "glyphs/glyph_art.h"

inline constexpr int kBlankRow = -1;

struct RowMap {
  int code;
  std::array<int, 14> from;
};

// A glyph that loses nothing when moved up a row.
inline constexpr std::array<int, 14> kMovedUpOneRow = {1, 2, 3,  4,  5,  6,  7,
                                                       8, 9, 10, 11, 12, 13, 14};

// The 14-row table of the 16-row rows `tall`: the row maps, then the glyphs drawn in `redrawn`
// (if given) in place of their tall form. A code both mapped and redrawn stops the compilation.
constexpr std::array<std::uint8_t, 256 * 14> FitInto14Rows(
    const std::array<std::uint8_t, 256 * 16>& tall, std::span<const RowMap> maps,
    const GlyphArt<14>* redrawn = nullptr) {
  std::array<std::uint8_t, 256 * 14> rows{};
  for (int code = 0; code < 256; ++code)
    for (int r = 0; r < 14; ++r) rows[code * 14 + r] = tall[code * 16 + r];
  for (const RowMap& map : maps) {
    if (redrawn && redrawn->drawn[map.code]) throw "14-row fit: a code both mapped and redrawn";
    for (int r = 0; r < 14; ++r)
      rows[map.code * 14 + r] = map.from[r] == kBlankRow ? 0 : tall[map.code * 16 + map.from[r]];
  }
  if (redrawn)
    for (int code = 0; code < 256; ++code)
      if (redrawn->drawn[code])
        for (int r = 0; r < 14; ++r) rows[code * 14 + r] = redrawn->Row(code, r);
  return rows;
}

// One bitmap glyph table: 256 glyphs of cellHeight rows, one byte a row, bit 0 the leftmost pixel
// (every cell is 8 pixels wide).
#pragma once

#include <cstdint>

struct GlyphTable {
  std::int32_t cellHeight;  // 8, 14 or 16
  std::uint8_t* rowBytes;   // 256 * cellHeight bytes, glyph-major, row 0 at the top
};

// The cell heights a glyph table may have; a screen keeps one table of each, in this order.
inline constexpr int GlyphCellHeights[] = {8, 14, 16};
inline constexpr int GlyphCellHeightCount = 3;

// The height's place in GlyphCellHeights, -1 for any other height.
constexpr int GlyphCellHeightIndex(int cellHeight) {
  for (int i = 0; i < GlyphCellHeightCount; ++i)
    if (GlyphCellHeights[i] == cellHeight) return i;
  return -1;
}

// Row r of code n. Codes are taken modulo 256 and rows modulo the cell height, so any
// argument reads inside the table.
inline std::uint8_t GlyphRow(const GlyphTable& table, int code, int row) {
  const int h = table.cellHeight;
  const int r = ((row % h) + h) % h;
  return table.rowBytes[(code & 0xFF) * h + r];
}

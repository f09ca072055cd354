/*
 * Copies three constant glyph sets into the context's glyph tables, finding each table by the cell
 * height that the set's array size implies.
 */
#include "screen/text/install_glyphs.h"

#include <array>
#include <cstdint>

#include "glyphs/glyph_sets.h"
#include "screen/graphics_screen.h"

namespace {

// Each entry holds one row byte; the narrowing keeps exactly that byte.
template <std::size_t N>
void CopyNarrowed(ScreenContext* context, const std::array<std::int32_t, N>& set) {
  // N / 256 is the cell height, so 2048 entries mean 8 rows per glyph; a height without an index
  // stops the build.
  static_assert(N % 256 == 0 && GlyphCellHeightIndex(N / 256) >= 0);
  GlyphTable* table = GraphicsGlyphTable(context, N / 256);
  for (std::size_t i = 0; i < N; ++i) table->rowBytes[i] = static_cast<std::uint8_t>(set[i] & 0xFF);
}

}  // namespace

void InstallGlyphSets(ScreenContext* context) {
  CopyNarrowed(context, Glyphs8x8);
  CopyNarrowed(context, Glyphs8x14);
  CopyNarrowed(context, Glyphs8x16);
}

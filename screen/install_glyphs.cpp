#include "screen/install_glyphs.h"

#include <array>
#include <cstdint>

#include "glyphs/glyph_sets.h"
#include "screen/graphics_screen.h"

namespace {

// Each entry holds one row byte; the narrowing keeps exactly that byte.
template <std::size_t N>
void CopyNarrowed(const std::array<std::int32_t, N>& set, int cellHeight) {
  GlyphTable& table = GraphicsGlyphTable(cellHeight);
  static_assert(N % 256 == 0);
  for (std::size_t i = 0; i < N; ++i) table.rowBytes[i] = static_cast<std::uint8_t>(set[i] & 0xFF);
}

}  // namespace

void InstallGlyphSets() {
  CopyNarrowed(Glyphs8x8, 8);
  CopyNarrowed(Glyphs8x14, 14);
  CopyNarrowed(Glyphs8x16, 16);
}

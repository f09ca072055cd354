// Placeholder until the graphics screen lands: no window opens, the console carries on.
#include "screen/graphics_screen.h"

namespace {
std::uint8_t rows8[256 * 8], rows14[256 * 14], rows16[256 * 16];
GlyphTable tables[3] = {{8, 8, rows8}, {8, 14, rows14}, {8, 16, rows16}};
}  // namespace

std::int32_t SetScreenMode(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  return 0;
}
void CloseGraphicsScreen() {}
GlyphTable& GraphicsGlyphTable(int cellHeight) {
  return cellHeight == 8 ? tables[0] : cellHeight == 14 ? tables[1] : tables[2];
}

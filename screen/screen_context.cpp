/*
 * Builds and tears down a screen's context. A new one holds the services by pointer and has its
 * glyph tables filled before anyone sees it.
 */
#include "screen/screen_context.h"

#include <cstring>
#include <new>

#include "glyphs/default_glyphs.h"
#include "screen/console_screen.h"

ScreenContext* NewScreenContext(const PlatformServices* services) {
  if (services == nullptr) return nullptr;
  auto* screen = new (std::nothrow) ScreenContext;
  if (screen == nullptr) return nullptr;
  screen->platform = services;
  screen->lock.UseProcessBarrier(services->processBarrier);
  // The built-in glyphs from the start: glyph sets installed before the first switch into a
  // graphics mode stay.
  ScreenContext::Glyphs& g = screen->glyphs;
  // The order must match GlyphCellHeights, because index i pairs a height with its storage inside
  // the context.
  std::uint8_t* const rows[GlyphCellHeightCount] = {g.rows8x8, g.rows8x14, g.rows8x16};
  for (int i = 0; i < GlyphCellHeightCount; ++i)
    g.tables[i] = GlyphTable{GlyphCellHeights[i], rows[i]};
  std::memcpy(g.rows8x8, DefaultGlyphs8x8.data(), sizeof g.rows8x8);
  std::memcpy(g.rows8x14, DefaultGlyphs8x14.data(), sizeof g.rows8x14);
  std::memcpy(g.rows8x16, DefaultGlyphs8x16.data(), sizeof g.rows8x16);
  static_assert(sizeof g.rows8x8 == DefaultGlyphs8x8.size() &&
                sizeof g.rows8x14 == DefaultGlyphs8x14.size() &&
                sizeof g.rows8x16 == DefaultGlyphs8x16.size());
  return screen;
}

void FreeScreenContext(ScreenContext* screen) {
  if (screen == nullptr) return;
  // The handlers run first, while the context is still whole; flushing after them also sends
  // console output they leave gathered.
  RunEndHandlers(screen);
  FlushConsoleOutput(screen);
  delete screen;
}

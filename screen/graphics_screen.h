// The graphics screen: numbered screen modes shown in a window, drawn with the screen's three
// glyph tables and built-in palettes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "glyphs/glyph_table.h"
#include "screen/mode_table.h"

struct ScreenContext;
struct ScreenWindow;

// Switches to the mode; returns 0, or 1 (and changes nothing) for a mode number without a mode.
// A switch whose window cannot be opened leaves the console in charge and returns 1 as well.
// ModeOutOfMemory: no memory for the mode's pages; nothing changed. A window's records or thread
// that cannot be had throw (std::bad_alloc, std::system_error) before anything changes; the window
// itself failing so once the old one has gone throws with the console in charge.
// Mode 0 closes any graphics screen and returns to the console.
inline constexpr std::int32_t ModeOutOfMemory = 2;
std::int32_t SetScreenMode(ScreenContext* context, std::int32_t mode, std::int32_t depth,
                           std::int32_t pages, std::int32_t flags);
// Closes the window and routes the screen-layer operations back to the console.
void CloseGraphicsScreen(ScreenContext* context);
// When the display of the open screen's window has gone: closes the screen as its close box
// would end a wait, so that the console takes over; true when it did.
bool LeaveLostDisplay(ScreenContext* context);

// The screen's glyph table of the cell height (8, 14 or 16); nullptr for any other height. Its
// row storage stays at the same place for the context's life.
GlyphTable* GraphicsGlyphTable(ScreenContext* context, int cellHeight);

// SetScreenMode's flag bits.
inline constexpr std::int32_t FullScreenFlag = 1;
inline constexpr std::int32_t NoFullScreenToggleFlag = 4;

// The state of the open graphics screen.
struct GraphicsScreen {
  std::int32_t mode;
  int width, height, depth, lineRepeat;
  const PaletteTable* palette;
  const AttributeMap* attributeMap;
  GlyphTable* glyphTable;
  int textColumns, textRows;
  std::int32_t flags;

  std::uint32_t colourMask;
  int bytesPerPixel;
  int pitch;                              // bytes per framebuffer line
  std::unique_ptr<std::uint8_t[]> pages;  // the pages of height lines of pitch bytes
  int visiblePage, workPage;

  Rgb activePalette[256];
  bool paletteChanged;  // the window has not yet been handed activePalette

  std::uint32_t foreground, background;
  // Each glyph row byte expanded into 8 one-byte pixels in foreground and background, so a
  // cell row is drawn with one look-up and one store.
  std::uint64_t expandedRows[256];

  int cursorColumn, cursorRow;
  bool pendingLineFeed;

  std::unique_ptr<std::uint8_t[]> changedLines;  // one mark per window line
  // The window's copy of what it shows next: the marked lines of the visible page and the
  // palette, taken whole under the screen's lock and converted by the window after letting go of
  // it, so every line it shows is one moment's line. Only the window's turn touches them.
  std::unique_ptr<std::uint8_t[]> handOverLines;  // height lines of pitch bytes
  Rgb handOverPalette[256];

  ScreenWindow* window;
};

// The open graphics screen, or nullptr; for tests and the graphics text output.
GraphicsScreen* CurrentGraphicsScreen(ScreenContext* context);
// The first page starts on a 64-byte boundary (the allocation has room for it): the drawing's
// vector stores then never straddle two cache lines. Inline: every print asks for it.
inline constexpr std::size_t kPageAlignment = 64;
inline std::uint8_t* PagePixels(GraphicsScreen* s, int page) {
  std::uint8_t* first = s->pages.get();
  first +=
      (kPageAlignment - reinterpret_cast<std::uintptr_t>(first) % kPageAlignment) % kPageAlignment;
  return first + static_cast<std::size_t>(page) * s->height * s->pitch;
}

// Marks framebuffer lines [first, end) changed for the window (all window lines they cover).
void MarkChangedLines(GraphicsScreen* screen, int first, int end);
// Rebuilds expandedRows after a colour change.
void ExpandGlyphRows(GraphicsScreen* screen);

// The graphics screen's side of the screen-layer operations (graphics_text.cpp). The print is
// the operation itself, the lost display looked at first; the others come through a wrapper that
// does so.
void GraphicsPrintRequest(ScreenContext* context, const std::uint8_t* bytes, int count);
void GraphicsClearScreen(ScreenContext* context, int argument);
void GraphicsPlaceCursor(ScreenContext* context, int row, int column);
void GraphicsTextSize(ScreenContext* context, int* columns, int* rows);

#include "screen/graphics_screen.h"

#include <cstring>
#include <mutex>
#include <new>

#include "screen/keys/key_buffer.h"
#include "screen/keys/key_wait.h"
#include "screen/pixels/cell_blit.h"
#include "screen/screen_context.h"
#include "screen/screen_layer.h"
#include "screen/window/screen_window.h"

namespace {

// The graphics screen's operations. Each first looks whether the display went: the screen is
// then closed and the operation goes to the console instead.
void Clear(ScreenContext* c, int argument) {
  if (LeaveLostDisplay(c)) return CurrentScreen(c).clearScreen(c, argument);
  GraphicsClearScreen(c, argument);
}

void Place(ScreenContext* c, int row, int column) {
  if (LeaveLostDisplay(c)) return CurrentScreen(c).placeCursor(c, row, column);
  GraphicsPlaceCursor(c, row, column);
}

void Size(ScreenContext* c, int* columns, int* rows) {
  if (LeaveLostDisplay(c)) return CurrentScreen(c).textSize(c, columns, rows);
  GraphicsTextSize(c, columns, rows);
}

const ScreenOperations graphicsOperations = {GraphicsPrintRequest, GraphicsWaitForKey, Clear, Place,
                                             Size};

// More pages than this are refused: nothing draws on any page but the first, and a page count
// from a wild argument must not exhaust memory.
constexpr std::size_t kMaxPageBytes = std::size_t{64} << 20;

// Stops the window, frees the screen and gives the operations back to the console. nextFollows:
// another screen's window is opened right after.
void CloseOpenScreen(ScreenContext* c, bool nextFollows) {
  GraphicsScreen* s = c->graphics.open;
  if (!s) return;
  RouteScreenOperations(c, nullptr);
  // The window thread takes the lock itself: it is stopped and joined before the screen goes.
  CloseScreenWindow(s->window, nextFollows);
  {
    std::lock_guard<ScreenLock> hold(c->lock);
    c->graphics.open = nullptr;
  }
  delete s;
}

// Only modes above 13 take a depth from the caller: 8, 15, 16, 24 or 32 bits.
int EffectiveDepth(std::int32_t mode, int rowDepth, std::int32_t depth) {
  if (mode <= 13) return rowDepth;
  switch (depth) {
    case 8:
      return 8;
    case 15:
    case 16:
      return 16;
    case 24:
    case 32:
      return 32;
    default:
      return rowDepth;
  }
}

// The caption: the program's file name without its directories and its extension.
void FillTitle(ScreenContext* c) {
  char* title = c->graphics.title;
  char path[128] = {};
  int n = Platform(c).programPath ? Platform(c).programPath(path, 127) : 0;
  if (n < 0) n = 0;
  if (n > 126) n = 126;
  path[n] = '\0';
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  std::memcpy(title, name, std::strlen(name) + 1);  // name is at most 126 bytes
  if (char* dot = std::strrchr(title, '.')) *dot = '\0';
  if (title[0] == '\0') std::strcpy(title, "glifoza");
}

void ResetPalette(GraphicsScreen* s) {
  const int colours = s->depth >= 8 ? 256 : 1 << s->depth;
  const AttributeMap* map = s->attributeMap;
  for (int i = 0; i < s->palette->count && i < colours; ++i) {
    const int entry = map && i < map->count ? map->entries[i] : i;
    s->activePalette[i] = s->palette->entries[entry];
  }
  s->paletteChanged = true;
  MarkChangedLines(s, 0, s->height);
}

std::size_t PageBytes(const ScreenMode& row, int bitDepth, int pages) {
  const int bytesPerPixel = bitDepth <= 8 ? 1 : bitDepth / 8;
  return static_cast<std::size_t>(pages) * row.height * row.width * bytesPerPixel;
}

// A screen in the mode, all in the background colour, its palette set and every line marked
// for the window; nullptr when its memory cannot be had.
std::unique_ptr<GraphicsScreen> NewScreen(ScreenContext* c, std::int32_t mode,
                                          const ScreenMode& row, std::int32_t depth, int pages,
                                          std::int32_t flags) {
  std::unique_ptr<GraphicsScreen> s(new (std::nothrow) GraphicsScreen{});
  if (!s) return nullptr;
  const int bitDepth = EffectiveDepth(mode, row.depth, depth);
  const std::size_t pageBytes = PageBytes(row, bitDepth, pages);
  s->pages.reset(new (std::nothrow) std::uint8_t[pageBytes + kPageAlignment]);
  s->changedLines.reset(new (std::nothrow) std::uint8_t[row.height * row.lineRepeat]());
  s->handOverLines.reset(new (std::nothrow) std::uint8_t[pageBytes / pages]);
  if (!s->pages || !s->changedLines || !s->handOverLines) return nullptr;

  s->mode = mode;
  s->width = row.width;
  s->height = row.height;
  s->depth = bitDepth;
  s->lineRepeat = row.lineRepeat;
  s->palette = row.palette;
  s->attributeMap = DefaultAttributeMap(mode);
  s->glyphTable = GraphicsGlyphTable(c, row.cellHeight);
  s->flags = flags;
  s->colourMask = bitDepth >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bitDepth) - 1;
  s->bytesPerPixel = bitDepth <= 8 ? 1 : bitDepth / 8;
  s->pitch = row.width * s->bytesPerPixel;
  s->visiblePage = s->workPage = 0;
  s->textColumns = row.textColumns;
  s->textRows = row.textRows;

  ResetPalette(s.get());
  s->foreground = bitDepth >= 5 && bitDepth <= 8 ? 15 : s->colourMask;
  s->background = 0;
  ExpandGlyphRows(s.get());
  s->cursorColumn = s->cursorRow = 0;
  s->pendingLineFeed = false;
  // Every line of every page in the background colour: the new screen is all black.
  std::memset(PagePixels(s.get(), 0), static_cast<int>(s->background), pageBytes);
  return s;
}

// The colours a screen can show at once: its pixel values, narrowed by its palette or attribute
// map where the pixels are indexed.
int ColoursShown(const GraphicsScreen& s) {
  const int values = s.depth >= 24 ? 1 << 24 : 1 << s.depth;
  if (s.bytesPerPixel > 1) return values;
  const int indexed = s.attributeMap ? s.attributeMap->count
                      : s.palette    ? s.palette->count
                                     : values;
  return indexed < values ? indexed : values;
}

ScreenWindow* OpenWindow(GraphicsScreen* s, ScreenContext* c, ScreenWindow* prepared) {
  WindowRequest request{};
  request.caption = c->graphics.title;
  request.width = s->width;
  request.height = s->height;
  request.lineRepeat = s->lineRepeat;
  request.fullScreen = (s->flags & FullScreenFlag) != 0;
  request.fullScreenToggle = (s->flags & NoFullScreenToggleFlag) == 0;
  request.colours = ColoursShown(*s);
  request.cellHeight = s->glyphTable->cellHeight;
  request.textColumns = s->textColumns;
  request.textRows = s->textRows;
  return OpenScreenWindow(prepared, &request);
}

}  // namespace

GraphicsScreen* CurrentGraphicsScreen(ScreenContext* c) { return c->graphics.open; }

GlyphTable* GraphicsGlyphTable(ScreenContext* c, int cellHeight) {
  const int index = GlyphCellHeightIndex(cellHeight);
  return index < 0 ? nullptr : &c->glyphs.tables[index];
}

void MarkChangedLines(GraphicsScreen* s, int first, int end) {
  if (first >= end) return;
  std::memset(s->changedLines.get() + first * s->lineRepeat, 1,
              static_cast<std::size_t>((end - first) * s->lineRepeat));
  WakeScreenWindow(s->window);
}

void ExpandGlyphRows(GraphicsScreen* s) {
  ExpandRowBytes(static_cast<std::uint8_t>(s->foreground), static_cast<std::uint8_t>(s->background),
                 s->expandedRows);
}

std::int32_t SetScreenMode(ScreenContext* c, std::int32_t mode, std::int32_t depth,
                           std::int32_t pages, std::int32_t flags) {
  const ScreenMode* row = FindScreenMode(mode);
  if (mode != 0 && (!row || row->width == 0)) return 1;
  if (pages < 1) pages = 1;
  if (mode != 0 && PageBytes(*row, EffectiveDepth(mode, row->depth, depth), pages) > kMaxPageBytes)
    return 1;

  const bool closed = c->graphics.open != nullptr;
  if (mode == 0) {
    CloseOpenScreen(c, false);
    // Back to the console. A terminal is not ours to resize or clear: it stays as it is, and the
    // console's print area is the terminal's own rows again.
    c->textView = TextView{};
    return 0;
  }

  if (c->graphics.title[0] == '\0') FillTitle(c);
  // The screen is complete before its window thread first looks at it; until it has a window it
  // belongs to this function alone. It and what its window needs are made before the old one
  // closes, which then knows whether a window follows it: memory or a thread that cannot be had
  // leaves the old screen as it was.
  std::unique_ptr<GraphicsScreen> s = NewScreen(c, mode, *row, depth, pages, flags);
  if (!s) return ModeOutOfMemory;
  std::unique_ptr<ScreenWindow, void (*)(ScreenWindow*)> prepared(
      PrepareScreenWindow(c, Platform(c).window, s.get()), DropScreenWindow);
  CloseOpenScreen(c, prepared != nullptr);
  // Without a window the console carries on, on its own rows (an opening that runs out of memory
  // throws from here on).
  if (closed) c->textView = TextView{};
  s->window = OpenWindow(s.get(), c, prepared.release());
  if (!s->window) return 1;

  {
    std::lock_guard<ScreenLock> hold(c->lock);
    c->graphics.open = s.release();
  }
  if (!c->graphics.endHandlerRegistered) {
    RegisterEndHandler(c, CloseGraphicsScreen);
    c->graphics.endHandlerRegistered = true;
  }
  c->textView.first = 1;
  c->textView.last = c->graphics.open->textRows;
  RouteScreenOperations(c, &graphicsOperations);
  return 0;
}

void CloseGraphicsScreen(ScreenContext* c) {
  if (!c->graphics.open) return;
  CloseOpenScreen(c, false);
  c->textView = TextView{};  // the console's print area is its own rows again
}

bool LeaveLostDisplay(ScreenContext* c) {
  if (!c->graphics.open || !DisplayLost(c)) return false;
  CloseGraphicsScreen(c);
  return true;
}

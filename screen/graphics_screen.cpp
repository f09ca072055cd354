#include "screen/graphics_screen.h"

#include <cstring>
#include <mutex>
#include <new>

#include "glyphs/default_glyphs.h"
#include "screen/key_wait.h"
#include "screen/screen_layer.h"
#include "screen/screen_lock.h"
#include "screen/screen_window.h"

namespace {

GraphicsScreen* openScreen = nullptr;
bool defaultsLoaded = false;
bool endHandlerRegistered = false;
char title[128] = {};

const ScreenOperations graphicsOperations = {
    GraphicsPrintRequest, GraphicsWaitForKey, GraphicsClearScreen,
    GraphicsPlaceCursor,  GraphicsTextSize,
};

// More pages than this are refused: nothing draws on any page but the first, and a page count
// from a wild argument must not exhaust memory.
constexpr std::size_t kMaxPageBytes = std::size_t{64} << 20;
constexpr std::size_t kPageAlignment = 64;

void CloseOpenScreen() {
  GraphicsScreen* s = openScreen;
  if (!s) return;
  // The window thread takes ScreenLock itself: it is stopped and joined before the screen goes.
  CloseScreenWindow(s->window);
  {
    std::lock_guard<std::recursive_mutex> hold(ScreenLock);
    openScreen = nullptr;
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

void LoadDefaults() {
  // The palettes are constant data of the program; only the glyph rows are filled.
  std::memcpy(GraphicsGlyphTable(8).rowBytes, DefaultGlyphs8x8.data(), DefaultGlyphs8x8.size());
  std::memcpy(GraphicsGlyphTable(14).rowBytes, DefaultGlyphs8x14.data(), DefaultGlyphs8x14.size());
  std::memcpy(GraphicsGlyphTable(16).rowBytes, DefaultGlyphs8x16.data(), DefaultGlyphs8x16.size());
  defaultsLoaded = true;
}

// The caption: the program's file name without its directories and its extension.
void FillTitle() {
  char path[128] = {};
  int n = Platform().programPath ? Platform().programPath(path, 127) : 0;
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

}  // namespace

const char* GraphicsWindowTitle() { return title; }

GraphicsScreen* CurrentGraphicsScreen() { return openScreen; }

std::uint8_t* PagePixels(GraphicsScreen* s, int page) {
  // The first page starts on a 64-byte boundary (the allocation has room for it): the drawing's
  // vector stores then never straddle two cache lines.
  std::uint8_t* first = s->pages.get();
  first +=
      (kPageAlignment - reinterpret_cast<std::uintptr_t>(first) % kPageAlignment) % kPageAlignment;
  return first + static_cast<std::size_t>(page) * s->height * s->pitch;
}

void MarkChangedLines(GraphicsScreen* s, int first, int end) {
  if (first >= end) return;
  std::memset(s->changedLines.get() + first * s->lineRepeat, 1,
              static_cast<std::size_t>((end - first) * s->lineRepeat));
}

void ExpandGlyphRows(GraphicsScreen* s) {
  const std::uint8_t fg = static_cast<std::uint8_t>(s->foreground);
  const std::uint8_t bg = static_cast<std::uint8_t>(s->background);
  for (int g = 0; g < 256; ++g) {
    std::uint8_t pixels[8];
    for (int k = 0; k < 8; ++k) pixels[k] = (g >> k) & 1 ? fg : bg;  // bit 0 is the leftmost
    std::memcpy(&s->expandedRows[g], pixels, 8);
  }
}

std::int32_t SetScreenMode(std::int32_t mode, std::int32_t depth, std::int32_t pages,
                           std::int32_t flags, std::int32_t refreshRate) {
  const ScreenMode* row = FindScreenMode(mode);
  if (mode != 0 && (!row || row->width == 0)) {
    runTimeError = 1;
    return 1;
  }
  if (pages < 1) pages = 1;

  int bitDepth = 0, bytesPerPixel = 1, pitch = 0;
  if (mode != 0) {
    bitDepth = EffectiveDepth(mode, row->depth, depth);
    bytesPerPixel = bitDepth <= 8 ? 1 : bitDepth / 8;
    pitch = row->width * bytesPerPixel;
    if (static_cast<std::size_t>(pages) * row->height * pitch > kMaxPageBytes) {
      runTimeError = 1;
      return 1;
    }
  }

  CloseOpenScreen();
  if (mode == 0) {
    // Back to the console. A terminal is not ours to resize or clear: it stays as it is, and the
    // console's print area is the terminal's own rows again.
    RouteScreenOperations(nullptr);
    textView = TextView{};
    runTimeError = 0;
    return 0;
  }

  RouteScreenOperations(&graphicsOperations);
  auto* s = new (std::nothrow) GraphicsScreen{};
  if (s) {
    s->pages.reset(
        new (std::nothrow)
            std::uint8_t[static_cast<std::size_t>(pages) * row->height * pitch + kPageAlignment]);
    s->changedLines.reset(new (std::nothrow) std::uint8_t[row->height * row->lineRepeat]());
  }
  if (!s || !s->pages || !s->changedLines) {
    delete s;
    RouteScreenOperations(nullptr);
    runTimeError = 1;
    return 1;
  }

  s->mode = mode;
  s->width = row->width;
  s->height = row->height;
  s->depth = bitDepth;
  s->lineRepeat = row->lineRepeat;
  s->palette = row->palette;
  s->attributeMap = DefaultAttributeMap(mode);
  s->glyphTable = row->glyphTable;
  s->aspect = row->aspect != 0 ? row->aspect : 4.0f / 3.0f * row->height / row->width;
  s->flags = flags;
  s->colourMask = bitDepth >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bitDepth) - 1;
  s->bytesPerPixel = bytesPerPixel;
  s->pitch = pitch;
  s->pageCount = pages;
  s->visiblePage = s->workPage = 0;

  if (!defaultsLoaded) LoadDefaults();
  if (title[0] == '\0') FillTitle();

  // Black from the start, so the window never shows uninitialised memory.
  std::memset(PagePixels(s, 0), 0, static_cast<std::size_t>(pages) * row->height * pitch);

  WindowRequest request{};
  request.caption = title;
  request.width = s->width;
  request.height = s->height;
  request.lineRepeat = s->lineRepeat;
  request.pictureAspect = s->width * s->aspect / s->height;
  request.refreshRate = refreshRate;
  request.fullScreen = (flags & FullScreenFlag) != 0;
  request.fullScreenToggle = (flags & NoFullScreenToggleFlag) == 0;
  {
    std::lock_guard<std::recursive_mutex> hold(ScreenLock);
    openScreen = s;
  }
  s->window = OpenScreenWindow(Platform().window, s, &request);
  if (!s->window) {
    // No window: the console carries on, and so does what is printed next.
    {
      std::lock_guard<std::recursive_mutex> hold(ScreenLock);
      openScreen = nullptr;
    }
    delete s;
    RouteScreenOperations(nullptr);
    runTimeError = 1;
    return 1;
  }

  {
    std::lock_guard<std::recursive_mutex> hold(ScreenLock);
    ResetPalette(s);
    s->textColumns = row->textColumns;
    s->textRows = row->textRows;
    s->foreground = bitDepth >= 5 && bitDepth <= 8 ? 15 : s->colourMask;
    s->background = 0;
    ExpandGlyphRows(s);
    s->cursorColumn = s->cursorRow = 0;
    s->pendingLineFeed = false;
    // Every line of every page in the background colour: the new screen is all black.
    std::memset(PagePixels(s, 0), 0, static_cast<std::size_t>(pages) * row->height * pitch);
    MarkChangedLines(s, 0, s->height);
  }

  if (!endHandlerRegistered) {
    RegisterEndHandler(CloseGraphicsScreen);
    endHandlerRegistered = true;
  }

  textView.first = 1;
  textView.last = s->textRows;
  GraphicsPlaceCursor(1, 1);
  runTimeError = 0;
  return 0;
}

void CloseGraphicsScreen() {
  if (!openScreen) return;
  CloseOpenScreen();
  RouteScreenOperations(nullptr);
  textView = TextView{};  // the console's print area is its own rows again
}

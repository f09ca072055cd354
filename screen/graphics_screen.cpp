#include "screen/graphics_screen.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "glyphs/default_glyphs.h"
#include "screen/key_buffer.h"
#include "screen/key_wait.h"
#include "screen/screen_layer.h"
#include "screen/screen_lock.h"
#include "screen/screen_window.h"

namespace {

GraphicsScreen* openScreen = nullptr;
bool defaultsLoaded = false;
bool endHandlerRegistered = false;
char title[128] = {};
std::atomic<bool> displayLost{false};

// Beeps of a graphics print are played once it has let go of ScreenLock (see
// PutOffBeepDuringPrint); only the program's thread prints.
thread_local bool printing = false;
struct HeldBeep {
  int frequency, durationMs;
};
thread_local HeldBeep heldBeep;
thread_local int heldBeeps = 0;

// The graphics screen's operations. Each first looks whether the display went: the screen is
// then closed and the operation goes to the console instead.
void Print(const std::uint8_t* bytes, int count) {
  if (LeaveLostDisplay()) return CurrentScreen().printRequest(bytes, count);
  printing = true;
  GraphicsPrintRequest(bytes, count);
  printing = false;
  const HeldBeep beep = heldBeep;
  for (; heldBeeps > 0; --heldBeeps) Platform().beep(beep.frequency, beep.durationMs);
}

void Clear(int argument) {
  if (LeaveLostDisplay()) return CurrentScreen().clearScreen(argument);
  GraphicsClearScreen(argument);
}

void Place(int row, int column) {
  if (LeaveLostDisplay()) return CurrentScreen().placeCursor(row, column);
  GraphicsPlaceCursor(row, column);
}

void Size(int* columns, int* rows) {
  if (LeaveLostDisplay()) return CurrentScreen().textSize(columns, rows);
  GraphicsTextSize(columns, rows);
}

const ScreenOperations graphicsOperations = {Print, GraphicsWaitForKey, Clear, Place, Size};

// More pages than this are refused: nothing draws on any page but the first, and a page count
// from a wild argument must not exhaust memory.
constexpr std::size_t kMaxPageBytes = std::size_t{64} << 20;
constexpr std::size_t kPageAlignment = 64;

std::int32_t Failed() {
  runTimeError = 1;
  return 1;
}

// Stops the window, frees the screen and gives the operations back to the console.
void CloseOpenScreen() {
  GraphicsScreen* s = openScreen;
  if (!s) return;
  RouteScreenOperations(nullptr);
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

std::size_t PageBytes(const ScreenMode& row, int bitDepth, int pages) {
  const int bytesPerPixel = bitDepth <= 8 ? 1 : bitDepth / 8;
  return static_cast<std::size_t>(pages) * row.height * row.width * bytesPerPixel;
}

// A screen in the mode, all in the background colour, its palette set and every line marked
// for the window; nullptr when its memory cannot be had.
std::unique_ptr<GraphicsScreen> NewScreen(std::int32_t mode, const ScreenMode& row,
                                          std::int32_t depth, int pages, std::int32_t flags) {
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
  s->glyphTable = row.glyphTable;
  s->aspect = row.aspect != 0 ? row.aspect : 4.0f / 3.0f * row.height / row.width;
  s->flags = flags;
  s->colourMask = bitDepth >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << bitDepth) - 1;
  s->bytesPerPixel = bitDepth <= 8 ? 1 : bitDepth / 8;
  s->pitch = row.width * s->bytesPerPixel;
  s->pageCount = pages;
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

ScreenWindow* OpenWindow(GraphicsScreen* s, std::int32_t refreshRate) {
  WindowRequest request{};
  request.caption = title;
  request.width = s->width;
  request.height = s->height;
  request.lineRepeat = s->lineRepeat;
  request.pictureAspect = s->width * s->aspect / s->height;
  request.refreshRate = refreshRate;
  request.fullScreen = (s->flags & FullScreenFlag) != 0;
  request.fullScreenToggle = (s->flags & NoFullScreenToggleFlag) == 0;
  return OpenScreenWindow(Platform().window, s, &request);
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
  WakeScreenWindow(s->window);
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
  if (mode != 0 && (!row || row->width == 0)) return Failed();
  if (pages < 1) pages = 1;
  if (mode != 0 && PageBytes(*row, EffectiveDepth(mode, row->depth, depth), pages) > kMaxPageBytes)
    return Failed();

  const bool closed = openScreen != nullptr;
  CloseOpenScreen();
  if (mode == 0) {
    // Back to the console. A terminal is not ours to resize or clear: it stays as it is, and the
    // console's print area is the terminal's own rows again.
    textView = TextView{};
    runTimeError = 0;
    return 0;
  }

  if (!defaultsLoaded) LoadDefaults();
  if (title[0] == '\0') FillTitle();
  // The screen is complete before its window thread first looks at it; until it has a window it
  // belongs to this function alone.
  std::unique_ptr<GraphicsScreen> s = NewScreen(mode, *row, depth, pages, flags);
  if (s) s->window = OpenWindow(s.get(), refreshRate);
  if (!s || !s->window) {
    if (closed) textView = TextView{};  // no window: the console carries on, on its own rows
    return Failed();
  }

  {
    std::lock_guard<std::recursive_mutex> hold(ScreenLock);
    openScreen = s.release();
  }
  if (!endHandlerRegistered) {
    RegisterEndHandler(CloseGraphicsScreen);
    endHandlerRegistered = true;
  }
  textView.first = 1;
  textView.last = openScreen->textRows;
  RouteScreenOperations(&graphicsOperations);
  runTimeError = 0;
  return 0;
}

void CloseGraphicsScreen() {
  if (!openScreen) return;
  CloseOpenScreen();
  textView = TextView{};  // the console's print area is its own rows again
}

void ReportDisplayLost() {
  if (displayLost.exchange(true)) return;
  SignalKeyWaiters();  // a wait on the window ends
}

bool DisplayLost() { return displayLost.load(std::memory_order_acquire); }

bool LeaveLostDisplay() {
  if (!openScreen || !DisplayLost()) return false;
  CloseGraphicsScreen();
  return true;
}

bool PutOffBeepDuringPrint(int frequency, int durationMs) {
  if (!printing) return false;
  heldBeep = {frequency, durationMs};
  ++heldBeeps;
  return true;
}

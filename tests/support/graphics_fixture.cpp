/*
 * Runs graphics-screen tests against a services table whose console writes, beeps and program path
 * land in a GraphicsTestPlatform. The callbacks ignore their device argument and reach the
 * platform through a file-level pointer, which UseGraphicsTestPlatform sets before it makes the
 * screen. The fixture does this in SetUp and frees the screen in TearDown. In between, its checks
 * read the visible page pixel by pixel and compare it with the current glyph table and colours.
 */
#include "support/graphics_fixture.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#ifdef _WIN32
#include "platform/headless/headless_platform.h"
#else
#include "platform/sdl_window/sdl_window.h"
#endif
#include "screen/console_screen.h"
#include "screen/screen_layer.h"
#include "screen/text/print_rules.h"

namespace {

GraphicsTestPlatform* current = nullptr;
constexpr int kColumns = 80, kRows = 25;

void Open(ConsoleDevice*) {}
// The window spans the whole buffer, rows 0 to 24. The cursor is reported at 0, 0 whatever was
// written, since SetCursor keeps nothing.
bool GetInfo(ConsoleDevice*, ConsoleInfo* info) {
  *info = ConsoleInfo{kColumns, kRows, 0, kRows - 1, 0, 0, 7};
  return true;
}
// Replacing n bytes by n keeps the row 80 bytes long, provided that x + n stays within 80 and y
// within 0 to 24; the caller must see to both.
bool WriteCells(ConsoleDevice*, int x, int y, const std::uint8_t* bytes, int n, std::uint16_t) {
  current->consoleWrites++;
  current->consoleRows[y].replace(static_cast<size_t>(x), static_cast<size_t>(n),
                                  reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  return true;
}
void ScrollRect(ConsoleDevice*, int, int, int, int, int, int, std::uint16_t) {}
void FillBlank(ConsoleDevice*, int, int, int, std::uint16_t) {}
void SetCursor(ConsoleDevice*, int, int) {}
void SetWindow(ConsoleDevice*, int, int, int, int) {}
int WriteRaw(ConsoleDevice*, const std::uint8_t*, int n) { return n; }
void Flush(ConsoleDevice*) {}
int ReadKeyEvent(ConsoleDevice*, ConsoleKeyEvent*) { return 0; }

// One device serves every platform, so its first field, the self pointer, stays null.
ConsoleDevice console = {nullptr,      Open,      GetInfo,   WriteCells, ScrollRect,
                         FillBlank,    SetCursor, SetWindow, WriteRaw,   Flush,
                         ReadKeyEvent, nullptr,   nullptr,   nullptr};

void Beep(int, int) { current->beeps++; }
void Sleep(int) {}
int ProgramPath(char* buffer, int size) {
  // One byte is kept for the terminator, so size must be at least 1. A size of 10 cuts the default
  // path to the 9 bytes "/usr/loca" and returns 9.
  const int n = std::min(static_cast<int>(current->programPath.size()), size - 1);
  std::memcpy(buffer, current->programPath.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}
int NoChar(int) { return 0; }
void NoHandler(ScreenContext*, ConsoleNoticeHandler) {}

}  // namespace

namespace {
// The window of the desktop's own back end, with SDL's dummy driver on Linux; the Windows build's
// tests, which have no SDL, draw into the window nobody sees.
const WindowBackend* FixtureWindow() {
#ifdef _WIN32
  return HiddenWindowBackend();
#else
  return SdlWindowBackend();
#endif
}
}  // namespace

GraphicsTestPlatform::GraphicsTestPlatform()
    : consoleRows(kRows, std::string(kColumns, '.')), services{&console, FixtureWindow(), Beep,
                                                               Sleep,    ProgramPath,     NoChar,
                                                               NoHandler} {}

OwnedScreen UseGraphicsTestPlatform(GraphicsTestPlatform* platform) {
  // Set first, because a callback made while the screen is being created would already go through
  // this pointer.
  current = platform;
  return NewOwnedScreen(&platform->services);
}

void GraphicsTest::SetUp() {
  screen = UseGraphicsTestPlatform(&platform);
  // Borrowed from the owning pointer; it must not be used after TearDown.
  context = screen.get();
}

// Freed while the platform member still exists, so a callback during the freeing still finds it.
void GraphicsTest::TearDown() { screen.reset(); }

GraphicsScreen& GraphicsTest::Screen() {
  GraphicsScreen* s = CurrentGraphicsScreen(context);
  if (!s) {
    ADD_FAILURE() << "no graphics screen is open";
    // ADD_FAILURE records the failure but does not leave the function, so a reference is still
    // needed to return.
    static GraphicsScreen none{};
    return none;
  }
  return *s;
}

std::uint8_t GraphicsTest::Pixel(int x, int y) {
  GraphicsScreen& s = Screen();
  // One byte a pixel, rows pitch bytes apart: with a pitch of 640, pixel (5, 2) is byte 1285.
  return PagePixels(&s, s.visiblePage)[static_cast<size_t>(y) * s.pitch + x];
}

::testing::AssertionResult GraphicsTest::CellShows(int column, int row, int code) {
  GraphicsScreen& s = Screen();
  const GlyphTable& table = *s.glyphTable;
  const int h = table.cellHeight;
  for (int r = 0; r < h; ++r)
    for (int k = 0; k < 8; ++k) {
      // Bit 0 is the leftmost pixel, so a row byte of 0x05 lights pixels 0 and 2. The colours are
      // the screen's present ones, so a cell drawn before a colour change may not match.
      const int want = (GlyphRow(table, code, r) >> k) & 1 ? s.foreground : s.background;
      const int got = Pixel(column * 8 + k, row * h + r);
      if (got != want)
        return ::testing::AssertionFailure()
               << "cell (" << column << ", " << row << ") code " << code << ": pixel (" << k << ", "
               << r << ") is " << got << ", the glyph gives " << want;
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult GraphicsTest::CellIsBackground(int column, int row) {
  GraphicsScreen& s = Screen();
  const int h = s.glyphTable->cellHeight;
  for (int r = 0; r < h; ++r)
    for (int k = 0; k < 8; ++k)
      if (Pixel(column * 8 + k, row * h + r) != s.background)
        return ::testing::AssertionFailure() << "cell (" << column << ", " << row << ") pixel ("
                                             << k << ", " << r << ") is not background";
  return ::testing::AssertionSuccess();
}

// The cast keeps the low eight bits: in the 8-row table, row 2 of code 1 is (37 + 202 + 8) ^ 0x20
// = 0xD7. As 37 is odd, the 256 codes give 256 different bytes in any one row.
void GraphicsTest::FillGlyphPatterns() {
  for (int h : GlyphCellHeights) {
    GlyphTable& t = *GraphicsGlyphTable(context, h);
    for (int code = 0; code < 256; ++code)
      for (int r = 0; r < h; ++r)
        t.rowBytes[code * h + r] = static_cast<std::uint8_t>((code * 37 + r * 101 + h) ^ (r << 4));
  }
}

void GraphicsTest::Print(const std::string& bytes) {
  PrintString(context, reinterpret_cast<const std::uint8_t*>(bytes.data()),
              static_cast<int>(bytes.size()), false);
}

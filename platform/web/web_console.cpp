// The console device on the page: an 80x25 grid of character cells. Every cell shows its byte's
// code page 866 character, sent to the page as UTF-8 exactly as the terminal receives it, so no
// printed byte ever acts as a control code there. The page draws each cell from the system's own
// 8x16 glyphs (handed over at the open) in the cell's colour attribute; the text stays beside the
// picture for reading and copying.
#include "glyphs/code_page_866.h"
#include "glyphs/glyph_sets.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_platform.h"
#include "screen/console_screen.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

int cursorX = 0, cursorY = 0;

bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < kColumns && y < kRows; }

void Open(ConsoleDevice*) { glifoza_console_open(kColumns, kRows, Glyphs8x16.data(), 16); }

bool GetInfo(ConsoleDevice*, ConsoleInfo* info) {
  info->bufferColumns = kColumns;
  info->bufferRows = kRows;
  info->windowTop = 0;
  info->windowBottom = kRows - 1;
  info->cursorX = cursorX;
  info->cursorY = cursorY;
  info->attribute = 7;
  return true;
}

bool WriteCells(ConsoleDevice*, int x, int y, const std::uint8_t* bytes, int n,
                std::uint16_t attribute) {
  if (!Inside(x, y)) return false;
  if (n > kColumns - x) n = kColumns - x;
  if (n <= 0) return true;
  char text[kColumns * 4];
  int length = 0;
  for (int i = 0; i < n; ++i) length += EncodeUtf8(CodePage866[bytes[i]], text + length);
  glifoza_console_write(x, y, text, length, bytes, n, attribute);
  // Like a terminal's, the cursor stays in the last column after a write that reaches it.
  cursorX = x + n < kColumns ? x + n : kColumns - 1;
  cursorY = y;
  return true;
}

void ScrollRect(ConsoleDevice*, int left, int top, int right, int bottom, int destX, int destY,
                std::uint16_t fill) {
  if (left > right || top > bottom) return;
  glifoza_console_move(left, top, right, bottom, destX, destY, fill);
}

void FillBlank(ConsoleDevice*, int x, int y, int n, std::uint16_t attribute) {
  if (!Inside(x, y) || n <= 0) return;
  glifoza_console_fill(x, y, n < kColumns - x ? n : kColumns - x, attribute);
}

void SetCursor(ConsoleDevice*, int x, int y) {
  if (!Inside(x, y)) return;
  cursorX = x;
  cursorY = y;
  glifoza_console_cursor(x, y);
}

void SetWindow(ConsoleDevice*, int, int, int, int) {}  // the grid is its whole buffer

// Not reached while the grid reports its size; the characters go at the cursor all the same.
int WriteRaw(ConsoleDevice* device, const std::uint8_t* bytes, int n) {
  for (int done = 0; done < n;) {
    const int piece = n - done < kColumns - cursorX ? n - done : kColumns - cursorX;
    WriteCells(device, cursorX, cursorY, bytes + done, piece, 7);
    done += piece;
    if (done < n) {
      cursorX = 0;
      cursorY = cursorY + 1 < kRows ? cursorY + 1 : kRows - 1;
    }
  }
  glifoza_console_cursor(cursorX, cursorY);
  glifoza_console_flush();
  return n;
}

// Before every key wait (and before a bell of the console's): the open canvas shows what it has
// drawn, then the page takes the text screen's changes; so the page knows that what comes after
// belongs to the next screen.
void Flush(ConsoleDevice*) {
  ServeCanvasTurn();
  glifoza_console_flush();
}

// The page's keyboard never ends: without a key there is simply none yet.
int ReadKeyEvent(ConsoleDevice*, ConsoleKeyEvent* event) {
  PageKeyEvent key;
  if (!NextPageKeyEvent(&key)) return 0;
  *event = ConsoleKeyEventOf(key);
  return 1;
}

ConsoleDevice pageConsole = {
    nullptr,   Open,      GetInfo,  WriteCells, ScrollRect,   FillBlank,
    SetCursor, SetWindow, WriteRaw, Flush,      ReadKeyEvent,
    nullptr,  // the console's wait rests in the page's own signal wait
    nullptr,
};

}  // namespace

ConsoleDevice* PageConsole() { return &pageConsole; }

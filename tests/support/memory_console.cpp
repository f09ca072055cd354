/*
 * Carries out console operations on a MemoryConsole's grid of cells and counts some of them for
 * the tests. The device callbacks find their console through the device's self pointer, so several
 * consoles can exist side by side. Beep gets no device and uses the file-level pointer that
 * UseMemoryConsole sets.
 */
#include "support/memory_console.h"

#include <cstdlib>

#include "screen/screen_layer.h"

namespace {

MemoryConsole* current = nullptr;
MemoryConsole* Self(ConsoleDevice* d) { return static_cast<MemoryConsole*>(d->self); }

void Open(ConsoleDevice* d) { Self(d)->opens++; }

bool GetInfo(ConsoleDevice* d, ConsoleInfo* info) {
  MemoryConsole* c = Self(d);
  // Redirected output: info is left untouched.
  if (!c->isConsole) return false;
  *info = ConsoleInfo{c->columns, c->bufferRows, c->windowTop, c->windowTop + c->windowRows - 1,
                      c->cursorX, c->cursorY,    c->attribute};
  return true;
}

bool WriteCells(ConsoleDevice* d, int x, int y, const std::uint8_t* bytes, int n,
                std::uint16_t attribute) {
  MemoryConsole* c = Self(d);
  // A write that does not fit is refused whole, not clipped: on 80 columns, 3 bytes at x 78 change
  // nothing.
  if (x < 0 || y < 0 || y >= c->bufferRows || x + n > c->columns) return false;
  for (int i = 0; i < n; ++i) {
    c->cells[y][x + i] = static_cast<char>(bytes[i]);
    c->attributes[y][x + i] = attribute;
  }
  return true;
}

void ScrollRect(ConsoleDevice* d, int left, int top, int right, int bottom, int destX, int destY,
                std::uint16_t fill) {
  MemoryConsole* c = Self(d);
  c->scrollCalls++;
  const int width = right - left + 1, height = bottom - top + 1;
  // The rectangle and its destination may overlap, so the text is moved from a copy taken before
  // the blanking. Moving rows 1 to 24 to row 0 leaves row 24 blank.
  std::vector<std::string> source(c->cells);
  for (int y = top; y <= bottom; ++y)  // the cells the rectangle leaves become blanks
    for (int x = left; x <= right; ++x) c->cells[y][x] = ' ', c->attributes[y][x] = fill;
  for (int dy = 0; dy < height; ++dy)
    for (int dx = 0; dx < width; ++dx) {
      const int ty = destY + dy, tx = destX + dx;
      // Cells that would land outside the buffer are dropped.
      if (ty < 0 || ty >= c->bufferRows || tx < 0 || tx >= c->columns) continue;
      c->cells[ty][tx] = source[top + dy][left + dx];
    }
}

void FillBlank(ConsoleDevice* d, int x, int y, int n, std::uint16_t attribute) {
  MemoryConsole* c = Self(d);
  // Stops at the right edge and does not go on into the next row.
  for (int i = 0; i < n && x + i < c->columns; ++i) {
    c->cells[y][x + i] = ' ';
    c->attributes[y][x + i] = attribute;
  }
}

void SetCursor(ConsoleDevice* d, int x, int y) {
  Self(d)->cursorX = x;
  Self(d)->cursorY = y;
}

// Only the top is kept; GetInfo works out the bottom from windowRows.
void SetWindow(ConsoleDevice* d, int, int top, int, int) {
  Self(d)->setWindowCalls++;
  Self(d)->windowTop = top;
}

int WriteRaw(ConsoleDevice* d, const std::uint8_t* bytes, int n) {
  MemoryConsole* c = Self(d);
  if (c->rawLimit >= 0) {
    // With a limit of 10 and 8 bytes held, a write of 5 takes 2 and returns 2; the next one
    // returns -1. A negative limit means none.
    const int room = c->rawLimit - static_cast<int>(c->raw.size());
    if (room <= 0) return -1;
    if (n > room) n = room;
  }
  c->raw.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  return n;
}

void Flush(ConsoleDevice*) {}
int ReadKeyEvent(ConsoleDevice*, ConsoleKeyEvent*) { return 0; }

void Beep(int, int) {
  if (current) current->beeps++;
}
void Sleep(int) {}
int NoPath(char*, int) { return 0; }
int NoChar(int) { return 0; }
void NoHandler(ScreenContext*, int (*)(ScreenContext*, int)) {}
[[noreturn]] void Exit(int code) { std::exit(code); }

}  // namespace

// The device points at this object and the services at its device, so a copy would still refer to
// the original. Cells start with attribute 7, unlike the console's own 0x1E.
MemoryConsole::MemoryConsole(int c, int b, int w)
    : columns(c),
      bufferRows(b),
      windowRows(w),
      cells(static_cast<size_t>(b), std::string(static_cast<size_t>(c), ' ')),
      attributes(static_cast<size_t>(b), std::vector<std::uint16_t>(static_cast<size_t>(c), 7)),
      device{this,      Open,     GetInfo, WriteCells,   ScrollRect, FillBlank, SetCursor,
             SetWindow, WriteRaw, Flush,   ReadKeyEvent, nullptr,    nullptr,   nullptr},
      services{&device, nullptr, Beep, Sleep, NoPath, NoChar, NoHandler, Exit} {}

// The letters repeat after 26 rows, so row 26 is 'A' again. Rows must not exceed bufferRows.
void MemoryConsole::FillWithRowMarks(int rows) {
  for (int y = 0; y < rows; ++y) cells[y] = std::string(columns, static_cast<char>('A' + y % 26));
}

OwnedScreen UseMemoryConsole(MemoryConsole* console) {
  current = console;
  return NewOwnedScreen(&console->services);
}

/*
 * Carries out the console operations on character and attribute grids held in memory. The
 * constructor puts the object's own address and these functions into its device, and the
 * operations get back to the object through that address. Coordinates count from the top of the
 * buffer, not of the window, which is only a position that GetInfo reports.
 */
#include "platform/headless/memory_console.h"

#include <cstddef>

namespace {

MemoryConsole* Self(ConsoleDevice* d) { return static_cast<MemoryConsole*>(d->self); }

bool InBuffer(const MemoryConsole* c, int x, int y) {
  return x >= 0 && y >= 0 && x < c->columns && y < c->bufferRows;
}

void Open(ConsoleDevice* d) { Self(d)->opens++; }

// The bottom row is inclusive: a window of 25 rows with its top at 5 ends at 29.
bool GetInfo(ConsoleDevice* d, ConsoleInfo* info) {
  MemoryConsole* c = Self(d);
  if (!c->isConsole) return false;
  *info = ConsoleInfo{c->columns, c->bufferRows, c->windowTop, c->windowTop + c->windowRows - 1,
                      c->cursorX, c->cursorY,    c->attribute};
  return true;
}

bool WriteCells(ConsoleDevice* d, int x, int y, const std::uint8_t* bytes, int n,
                std::uint16_t attribute) {
  MemoryConsole* c = Self(d);
  // A run that does not fit is refused whole, before a cell changes: with 80 columns, 2 bytes at x
  // 78 fit and 3 do not.
  if (!InBuffer(c, x, y) || n < 0 || x + n > c->columns) return false;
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
  // The copy keeps the old text, since blanking the rectangle may wipe cells that are still to be
  // moved.
  std::vector<std::string> source(c->cells);
  for (int y = top; y <= bottom; ++y)  // the cells the rectangle leaves become blanks
    for (int x = left; x <= right; ++x)
      if (InBuffer(c, x, y)) c->cells[y][x] = ' ', c->attributes[y][x] = fill;
  for (int dy = 0; dy < height; ++dy)
    for (int dx = 0; dx < width; ++dx) {
      const int ty = destY + dy, tx = destX + dx;
      if (InBuffer(c, tx, ty) && InBuffer(c, left + dx, top + dy))
        c->cells[ty][tx] = source[top + dy][left + dx];
    }
}

void FillBlank(ConsoleDevice* d, int x, int y, int n, std::uint16_t attribute) {
  MemoryConsole* c = Self(d);
  // Unlike WriteCells, this clips: x -2 with n 5 blanks columns 0 to 2.
  for (int i = 0; i < n && x + i < c->columns; ++i) {
    if (!InBuffer(c, x + i, y)) continue;
    c->cells[y][x + i] = ' ';
    c->attributes[y][x + i] = attribute;
  }
}

void SetCursor(ConsoleDevice* d, int x, int y) {
  Self(d)->cursorX = x;
  Self(d)->cursorY = y;
}

void SetWindow(ConsoleDevice* d, int, int top, int, int) {
  Self(d)->setWindowCalls++;
  Self(d)->windowTop = top;
}

int WriteRaw(ConsoleDevice* d, const std::uint8_t* bytes, int n) {
  MemoryConsole* c = Self(d);
  if (c->rawLimit >= 0) {
    // The limit counts bytes over all calls: with limit 10 and 8 held, a write of 5 takes 2 and
    // the next fails.
    const int room = c->rawLimit - static_cast<int>(c->raw.size());
    if (room <= 0) return -1;
    if (n > room) n = room;
  }
  c->raw.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  return n;
}

void Flush(ConsoleDevice*) {}
int ReadKeyEvent(ConsoleDevice* d, ConsoleKeyEvent*) { return Self(d)->inputEnded ? -1 : 0; }

}  // namespace

MemoryConsole::MemoryConsole(int c, int b, int w)
    : columns(c),
      bufferRows(b),
      windowRows(w),
      cells(static_cast<size_t>(b), std::string(static_cast<size_t>(c), ' ')),
      attributes(static_cast<size_t>(b), std::vector<std::uint16_t>(static_cast<size_t>(c), 7)),
      device{this,      Open,     GetInfo, WriteCells,   ScrollRect, FillBlank, SetCursor,
             SetWindow, WriteRaw, Flush,   ReadKeyEvent, nullptr,    nullptr,   nullptr} {}

// rows must not exceed bufferRows, as the index is unchecked.
void MemoryConsole::FillWithRowMarks(int rows) {
  for (int y = 0; y < rows; ++y) cells[y] = std::string(columns, static_cast<char>('A' + y % 26));
}

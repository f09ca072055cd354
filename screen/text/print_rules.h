// The character output rules: one set of rules that turns a print request (a run of code page 866
// bytes) into cell writes, cursor moves, scrolls and beeps, the same for every screen.
#pragma once

#include <cstdint>

struct PrintTarget;

// Writes n >= 1 bytes into the cells of row y from column x on; returns 1 on success.
using WriteOperation = int (*)(PrintTarget* target, const std::uint8_t* bytes, int n);
// Called only when y > bottom: brings the cursor row back into the area (y == bottom on return).
using ScrollOperation = void (*)(PrintTarget* target, int left, int top, int right, int bottom,
                                 int rows);
// The bell (code 7): a beep of BeepFrequency for BeepDuration, now or once the request is over.
using BeepOperation = void (*)(PrintTarget* target);
// Writes rows >= 2 whole rows of the area, rows * width bytes, from row y on (x is the left
// border, the last row at most the bottom), as one write a row would; returns 1 on success.
using WriteRowsOperation = int (*)(PrintTarget* target, const std::uint8_t* bytes, int rows);

struct PrintTarget {
  void* context;  // the screen's own data for this request
  ScrollOperation scroll;
  WriteOperation write;
  BeepOperation beep;
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;   // inclusive
  std::int32_t bottom;  // inclusive
  std::int32_t x;
  std::int32_t y;
  // Where a screen draws several rows in one step cheaper than one by one; without it, or for a
  // single row, the rows go to write.
  WriteRowsOperation writeRows = nullptr;
};

// Every byte but BEL, BS, TAB, LF and CR is written into a cell.
constexpr bool WrittenIntoACell(std::uint8_t b) {
  return b > 13 || (b != 7 && b != 8 && b != 9 && b != 10 && b != 13);
}

inline constexpr int RunBufferSize = 1024;
inline constexpr int BeepFrequency = 1000;
inline constexpr int BeepDuration = 250;  // milliseconds

// Applies the rules to the bytes of one request.
void PrintTty(PrintTarget* target, const std::uint8_t* bytes, int count);
// Writes a collected run at the cursor, split at row ends (whole rows that need no scroll may go
// out together); wraps at once after the last column.
void WriteRun(PrintTarget* target, const std::uint8_t* bytes, int count);

// The middle of every screen's PrintRequest, once the target is set up: the deferred line feed,
// the rules, and the bottom-right check or final scroll. count must be at least 1.
void RunPrintRequest(PrintTarget* target, bool* pendingLineFeed, const std::uint8_t* bytes,
                     int count);

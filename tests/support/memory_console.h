// An in-memory console: a screen buffer of cells taller than its visible window, a cursor and an
// attribute, carrying out the console operations the way a desktop console does. For tests of the
// console screen's own cases (a window sliding over a tall buffer, a buffer that scrolls).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/console_screen.h"
#include "screen/screen_layer.h"
#include "support/owned_screen.h"

struct MemoryConsole {
  int columns, bufferRows, windowRows;
  int windowTop = 0;
  int cursorX = 0, cursorY = 0;
  std::uint16_t attribute = 0x1E;
  std::vector<std::string> cells;  // bufferRows rows of `columns` bytes
  std::vector<std::vector<std::uint16_t>> attributes;
  std::string raw;        // what writeRaw received
  bool isConsole = true;  // false: no screen information (output redirected)
  int rawLimit = -1;      // writeRaw fails once this many bytes are written
  int beeps = 0;
  int scrollCalls = 0;
  int setWindowCalls = 0;
  int opens = 0;
  ConsoleDevice device;
  PlatformServices services;  // over this console; beeps are counted in it

  MemoryConsole(int columns, int bufferRows, int windowRows);
  // Fills rows 0 to rows - 1 with a recognisable text: row r all the letter 'A' + r % 26.
  void FillWithRowMarks(int rows);
  const std::string& Row(int y) const { return cells[y]; }
};

// A screen on the memory console's services; the console counts its beeps from then on.
OwnedScreen UseMemoryConsole(MemoryConsole* console);

// A console in memory: a screen buffer of cells that may be taller than its visible window, a
// cursor and an attribute, carrying out the console operations the way a desktop console does.
// The headless back end's console, and the one the tests of the console screen look into (a
// window sliding over a tall buffer, a buffer that scrolls, an output that is no console).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/console_screen.h"

struct MemoryConsole {
  int columns, bufferRows, windowRows;
  int windowTop = 0;
  int cursorX = 0, cursorY = 0;
  std::uint16_t attribute = 7;
  std::vector<std::string> cells;  // bufferRows rows of `columns` bytes
  std::vector<std::vector<std::uint16_t>> attributes;
  std::string raw;          // what writeRaw received
  bool isConsole = true;    // false: no screen information (output redirected)
  int rawLimit = -1;        // writeRaw fails once this many bytes are written
  bool inputEnded = false;  // true: readKeyEvent says the input has ended, else that none came
  int scrollCalls = 0;
  int setWindowCalls = 0;
  int opens = 0;
  ConsoleDevice device;

  MemoryConsole(int columns, int bufferRows, int windowRows);
  MemoryConsole(const MemoryConsole&) = delete;  // the device points at it
  MemoryConsole& operator=(const MemoryConsole&) = delete;
  // Fills rows 0 to rows - 1 with a recognisable text: row r all the letter 'A' + r % 26.
  void FillWithRowMarks(int rows);
  const std::string& Row(int y) const { return cells[y]; }
};

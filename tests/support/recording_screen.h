// A print target over a plain grid of cells that records every write, scroll and beep, for tests
// of the output rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/text/print_rules.h"
#include "support/owned_screen.h"

struct RecordingScreen {
  struct Write {
    int x, y;
    std::string bytes;
  };
  struct Scroll {
    int rows;
  };

  int columns, rows;
  std::vector<std::string> cells;  // rows of `columns` bytes, '.' where nothing was written
  std::vector<Write> writes;
  std::vector<Scroll> scrolls;
  std::vector<std::string> events;  // "write", "scroll", "beep" in the order they happened
  int failWritesFrom = -1;          // writes with this index and later fail
  // Whether the screen takes whole rows in one write (recorded as one write a row, as the rules
  // would otherwise make them), and how many such writes it took.
  bool wholeRows = false;
  int rowsWrites = 0;
  bool pendingLineFeed = false;
  int cursorX = 0, cursorY = 0;
  // The rules a request runs; a test may put another form of them here to compare.
  void (*rules)(PrintTarget*, bool*, const std::uint8_t*, int) = RunPrintRequest;

  RecordingScreen(int columns, int rows);

  // One request, as a screen's PrintRequest makes it: target set up, rules run, cursor kept.
  void Request(const std::string& bytes);
  void Request(const std::uint8_t* bytes, int count);
  // Row y as text: the cells' bytes.
  const std::string& Row(int y) const { return cells[y]; }
};

// A screen context whose print requests go to the recording screen.
OwnedScreen UseRecordingScreen(RecordingScreen* screen);

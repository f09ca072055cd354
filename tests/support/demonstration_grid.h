// The cells the demonstration's graphics screens must show, for the tests that hold a screen
// against them. A cell holds a code, kUntouched (nothing drawn into it: all background) or kMark
// (a lone 255: only the bottom pixel row in the foreground).
#pragma once

#include <cstdint>
#include <vector>

#include "demo/demonstration_texts.h"
#include "glyphs/code_page_866.h"

using CellGrid = std::vector<std::vector<int>>;

inline constexpr int kUntouched = -1;
inline constexpr int kMark = -2;

inline constexpr Cp866Text kPromptText = DemonstrationPrompt;
inline constexpr Cp866Text kCreditText = DemonstrationCredit;

inline void PutCells(CellGrid& grid, int row, const std::uint8_t* bytes, int n) {
  for (int c = 0; c < n; ++c) grid[row][c] = bytes[c];
}

// Screens 2 and 3: the chart on rows 0 to 16 (codes 7 to 10 and 13 act instead of showing), row
// 17 blank, the prompt on row 18.
inline CellGrid ChartScreenGrid(int columns, int rows) {
  CellGrid grid(rows, std::vector<int>(columns, kUntouched));
  for (int i = 0; i <= 6; ++i) grid[0][3 * i] = i;
  for (int c = 0; c <= 33; ++c)
    if (c % 3 != 0 || c > 18) grid[0][c] = ' ';
  for (int c = 0; c <= 7; ++c) grid[1][c] = ' ';
  grid[1][2] = 14;
  grid[1][5] = 15;
  for (int r = 2; r <= 16; ++r)
    for (int j = 0; j < 16; ++j) {
      grid[r][3 * j] = 16 * (r - 1) + j;
      grid[r][3 * j + 1] = grid[r][3 * j + 2] = ' ';
    }
  grid[16][45] = kMark;  // code 255 is printed by itself
  PutCells(grid, 18, kPromptText.data(), kPromptText.length);
  return grid;
}

// Screen 4: the credit line on row 0 of the cleared screen, the prompt on row 2.
inline CellGrid CreditScreenGrid(int columns, int rows) {
  CellGrid grid(rows, std::vector<int>(columns, kUntouched));
  PutCells(grid, 0, kCreditText.data(), kCreditText.length);
  PutCells(grid, 2, kPromptText.data(), kPromptText.length);
  return grid;
}

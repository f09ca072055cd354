// Prints, as a binary PPM on standard output, the picture that screen 2, 3 or 4 of the
// demonstration must show: the cell layout of the chart and the messages, each cell drawn white
// on black straight from the system's own glyph sets. It shares no drawing code with the
// program, so the end-to-end tests can hold a screenshot against it.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "glyphs/code_page_866.h"
#include "glyphs/glyph_sets.h"

namespace {

constexpr int kUntouched = -1;
constexpr int kMark = -2;  // a lone 255: a line on the cell's bottom pixel row

constexpr Cp866Text kPrompt = u8"Нажмите любую клавишу...";
constexpr Cp866Text kCredit = u8"Глифоза - Dunel, 2010";

using Grid = std::vector<std::vector<int>>;

void Put(Grid& grid, int row, const std::uint8_t* bytes, int n) {
  for (int c = 0; c < n; ++c) grid[row][c] = bytes[c];
}

// Chart on rows 0 to 16 (codes 7 to 10 and 13 act instead of showing), row 17 blank, the
// prompt on row 18.
void ChartScreen(Grid& grid) {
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
  grid[16][45] = kMark;
  Put(grid, 18, kPrompt.data(), kPrompt.length);
}

}  // namespace

int main(int argc, char** argv) {
  const int screen = argc > 1 ? std::atoi(argv[1]) : 0;
  if (screen < 2 || screen > 4) {
    std::fprintf(stderr, "usage: expected_picture 2|3|4 > picture.ppm\n");
    return 2;
  }
  const int width = 640, height = screen == 2 ? 350 : 480, h = screen == 2 ? 14 : 16;
  const int columns = 80, rows = height / h;
  const std::int32_t* glyphs = screen == 2 ? Glyphs8x14.data() : Glyphs8x16.data();

  Grid grid(rows, std::vector<int>(columns, kUntouched));
  if (screen == 4) {
    Put(grid, 0, kCredit.data(), kCredit.length);
    Put(grid, 2, kPrompt.data(), kPrompt.length);
  } else {
    ChartScreen(grid);
  }

  std::vector<unsigned char> picture(static_cast<size_t>(width) * height * 3, 0);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const int code = grid[row][column];
      for (int r = 0; r < h; ++r)
        for (int k = 0; k < 8; ++k) {
          bool lit = false;
          if (code >= 0) lit = (glyphs[code * h + r] >> k) & 1;  // bit 0 is the leftmost pixel
          if (code == kMark) lit = r == h - 1;
          if (!lit) continue;
          unsigned char* p = &picture[((row * h + r) * width + column * 8 + k) * 3];
          p[0] = p[1] = p[2] = 255;
        }
    }
  std::printf("P6\n%d %d\n255\n", width, height);
  std::fwrite(picture.data(), 1, picture.size(), stdout);
  return 0;
}

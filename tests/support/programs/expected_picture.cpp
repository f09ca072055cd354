// Prints, as a binary PPM on standard output, the picture that a screen of the demonstration
// must show, each cell drawn straight from the system's own glyph sets. Screens 2, 3 and 4: the
// cell layout of the chart and the messages, white on black. Screen 1: the text the terminal
// shows (read from standard input, as UTF-8), each character's code page 866 glyph of the 8x16
// set in the console's light grey on black, 80x25 cells, the way the web page draws its text
// screen. It shares no drawing code with the program, so the end-to-end tests can hold a
// screenshot against it.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "glyphs/code_page_866.h"
#include "glyphs/glyph_sets.h"
#include "support/demonstration_grid.h"

namespace {

// The terminal's text as a grid of codes: each line a row, each character a cell.
bool TextGrid(const std::string& text, int columns, int rows, CellGrid* grid) {
  grid->assign(rows, std::vector<int>(columns, ' '));
  int row = 0, column = 0;
  for (size_t i = 0; i < text.size();) {
    const Utf8Character c = DecodeUtf8(text.data() + i, static_cast<int>(text.size() - i));
    i += c.length;
    if (c.character == U'\n') {
      ++row;
      column = 0;
      continue;
    }
    const int code = CodePage866Code(c.character);
    if (code < 0 || row >= rows || column >= columns) {
      std::fprintf(stderr,
                   "expected_picture: the text has a character outside code page 866 "
                   "or outside %dx%d cells (row %d, column %d)\n",
                   columns, rows, row, column);
      return false;
    }
    (*grid)[row][column++] = code;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int screen = argc > 1 ? std::atoi(argv[1]) : 0;
  if (screen < 1 || screen > 4) {
    std::fprintf(stderr,
                 "usage: expected_picture 2|3|4 > picture.ppm\n"
                 "       expected_picture 1 < terminal-text.txt > picture.ppm\n");
    return 2;
  }
  const int width = 640, height = screen == 1 ? 400 : screen == 2 ? 350 : 480;
  const int h = screen == 2 ? 14 : 16;
  const int columns = 80, rows = height / h;
  const std::int32_t* glyphs = screen == 2 ? Glyphs8x14.data() : Glyphs8x16.data();
  const unsigned char lit = screen == 1 ? 170 : 255;  // the console's colour 7, or white

  CellGrid grid;
  if (screen == 1) {
    const std::string text{std::istreambuf_iterator<char>(std::cin), {}};
    if (!TextGrid(text, columns, rows, &grid)) return 1;
  } else {
    grid = screen == 4 ? CreditScreenGrid(columns, rows) : ChartScreenGrid(columns, rows);
  }

  std::vector<unsigned char> picture(static_cast<size_t>(width) * height * 3, 0);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const int code = grid[row][column];
      for (int r = 0; r < h; ++r)
        for (int k = 0; k < 8; ++k) {
          bool on = false;
          if (code >= 0) on = (glyphs[code * h + r] >> k) & 1;  // bit 0 is the leftmost pixel
          if (code == kMark) on = r == h - 1;
          if (!on) continue;
          unsigned char* p = &picture[((row * h + r) * width + column * 8 + k) * 3];
          p[0] = p[1] = p[2] = lit;
        }
    }
  std::printf("P6\n%d %d\n255\n", width, height);
  std::fwrite(picture.data(), 1, picture.size(), stdout);
  return 0;
}

// Prints, as a binary PPM on standard output, the picture that screen 2, 3 or 4 of the
// demonstration must show: the cell layout of the chart and the messages, each cell drawn white
// on black straight from the system's own glyph sets. It shares no drawing code with the
// program, so the end-to-end tests can hold a screenshot against it.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "glyphs/glyph_sets.h"
#include "support/demonstration_grid.h"

int main(int argc, char** argv) {
  const int screen = argc > 1 ? std::atoi(argv[1]) : 0;
  if (screen < 2 || screen > 4) {
    std::fprintf(stderr, "usage: expected_picture 2|3|4 > picture.ppm\n");
    return 2;
  }
  const int width = 640, height = screen == 2 ? 350 : 480, h = screen == 2 ? 14 : 16;
  const int columns = 80, rows = height / h;
  const std::int32_t* glyphs = screen == 2 ? Glyphs8x14.data() : Glyphs8x16.data();

  const CellGrid grid =
      screen == 4 ? CreditScreenGrid(columns, rows) : ChartScreenGrid(columns, rows);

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

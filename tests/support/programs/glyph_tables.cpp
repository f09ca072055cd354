// Prints every glyph table of glyphs/ as hexadecimal rows, one glyph a line: the system's three
// sets and the three built-in default tables. It is linked against the glyph library alone, whole,
// so it also shows that glyphs/ needs nothing of the layers above it.
#include <array>
#include <cstdint>
#include <cstdio>

#include "glyphs/default_glyphs.h"
#include "glyphs/glyph_sets.h"

namespace {

template <typename Table>
void Print(const char* name, const Table& table, int height) {
  std::printf("%s\n", name);
  for (int code = 0; code < 256; ++code) {
    std::printf("%3d", code);
    for (int row = 0; row < height; ++row)
      std::printf(" %02x", static_cast<unsigned>(table[code * height + row]) & 0xFF);
    std::printf("\n");
  }
}

}  // namespace

int main() {
  Print("set 8x8", Glyphs8x8, 8);
  Print("set 8x14", Glyphs8x14, 14);
  Print("set 8x16", Glyphs8x16, 16);
  Print("default 8x8", DefaultGlyphs8x8, 8);
  Print("default 8x14", DefaultGlyphs8x14, 14);
  Print("default 8x16", DefaultGlyphs8x16, 16);
  return 0;
}

// Prints the system's glyph sets and code page 866 table as plain text, the reference the font
// tests compare the exported files with. One line per code:
//   SET CODE CODEPOINT ROW...   (hexadecimal; each row byte has bit 0 as the leftmost pixel)
#include <cstdint>
#include <cstdio>

#include "glyphs/code_page_866.h"
#include "glyphs/glyph_sets.h"

namespace {

void PrintSet(const char* name, int height, const std::int32_t* entries) {
  for (int code = 0; code < 256; ++code) {
    std::printf("%s %02X %04X", name, code, unsigned(CodePage866[code]));
    for (int row = 0; row < height; ++row)
      std::printf(" %02X", unsigned(entries[code * height + row]));
    std::printf("\n");
  }
}

}  // namespace

int main() {
  PrintSet("8x8", 8, Glyphs8x8.data());
  PrintSet("8x14", 14, Glyphs8x14.data());
  PrintSet("8x16", 16, Glyphs8x16.data());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

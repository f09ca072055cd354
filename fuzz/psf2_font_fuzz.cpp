// Random bytes as a console font, against what the reader promises: no read outside the bytes,
// a refused font says why and leaves the glyph table as it was, a taken one has a height the
// screens draw. Half the inputs get a sound PSF2 header and glyphs in front, so the fuzzer
// spends its time in the Unicode table as well as in the header.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "glyphs/psf2_font.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A PSF2 header with a Unicode table for 1 to 300 glyphs of 8 rows (the first byte), the
// glyphs blank, then the rest of the bytes as the table.
std::vector<std::uint8_t> WithSoundHeader(const std::uint8_t* data, size_t size) {
  const std::uint32_t count = 1 + (size > 0 ? data[0] : 0) % 300;
  std::vector<std::uint8_t> font = {0x72, 0xB5, 0x4A, 0x86};
  for (std::uint32_t v : {0u, 32u, 1u, count, 8u, 8u, 8u})
    for (int i = 0; i < 4; ++i) font.push_back(std::uint8_t(v >> (8 * i)));
  font.resize(font.size() + count * 8, 0);
  if (size > 0) font.insert(font.end(), data + 1, data + size);
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::vector<std::uint8_t> font;
  if (size > 0 && (data[0] & 1))
    font = WithSoundHeader(data + 1, size - 1);
  else
    font.assign(data, data + size);
  Psf2Glyphs glyphs;
  glyphs.cellHeight = -1;
  glyphs.rows.fill(0xA5);
  glyphs.present.fill(false);
  std::string error;
  // Held in a buffer of exactly its size, so that the sanitizer sees any read past its end.
  std::vector<std::uint8_t> exact(font.begin(), font.end());
  if (ParsePsf2(exact.data(), exact.size(), glyphs, error)) {
    Check(error.empty());
    Check(glyphs.cellHeight == 8 || glyphs.cellHeight == 14 || glyphs.cellHeight == 16);
  } else {
    Check(!error.empty() && glyphs.cellHeight == -1);
    for (std::uint8_t row : glyphs.rows) Check(row == 0xA5);
    for (bool present : glyphs.present) Check(!present);
  }
  return 0;
}

// A console font (PSF2, and the older PSF1 that most 8-pixel console fonts still come in) read
// from its bytes into a glyph table for code page 866.
//
// A font with a Unicode table gives each code the first glyph whose entries hold the code's
// character (the PC symbols at 1-31 and 127 too; code 0 stands for no character and gets none);
// a font without one gives code n its glyph n. Codes the font has no glyph for are left out of
// `present`, so the caller keeps what it had there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct Psf2Glyphs {
  int cellHeight = 0;                       // 8, 14 or 16
  std::array<std::uint8_t, 256 * 16> rows;  // 256 * cellHeight used: glyph after glyph, one
                                            // byte a row, bit 0 the leftmost pixel
  std::array<bool, 256> present;            // the codes the font gave a glyph
};

// Reads a font of 8-pixel-wide glyphs, 8, 14 or 16 rows high. A file that is cut short, whose
// header does not add up or overruns the file, that is no console font, or whose Unicode table
// runs off its end or holds what is no UTF-8, gives false and says why in error.
bool ParsePsf2(const std::uint8_t* bytes, std::size_t size, Psf2Glyphs& glyphs, std::string& error);

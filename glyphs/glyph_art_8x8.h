// The 8x8 code page 866 set as glyph art: every code drawn, built at compile time.
//
// Its own design for an 8-row cell, not a reduction of the taller sets: capitals and digits on
// rows 0-6, lower case x-height on rows 2-6, row 7 kept for descenders, tails and the glyphs that
// must join their neighbours below.
#pragma once

#include "glyphs/art_8x8_ascii.h"
#include "glyphs/art_8x8_blocks.h"
#include "glyphs/art_8x8_cyrillic.h"
#include "glyphs/art_8x8_symbols.h"
#include "glyphs/glyph_art.h"

namespace glyph_art_8x8_detail {

constexpr GlyphArt<8> BuildArt8x8() {
  GlyphArt<8> art =
      ParseGlyphArt<8>(Art8x8Symbols(), Art8x8Ascii(), Art8x8Cyrillic(), Art8x8Blocks());
  // The only Cyrillic letters that are their Latin look-alikes, pixel for pixel.
  art.Copy(0x91, 'C');  // С
  art.Copy(0x8D, 'H');  // Н
  art.Copy(0x8C, 'M');  // М
  art.Copy(0x8E, 'O');  // О
  art.Copy(0xE5, 'x');  // х
  return art;
}

}  // namespace glyph_art_8x8_detail

inline constexpr GlyphArt<8> Art8x8 = glyph_art_8x8_detail::BuildArt8x8();
static_assert(AllDrawn(Art8x8), "every code of the 8x8 set has a glyph");

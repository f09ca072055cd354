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
#include "glyphs/glyph_art_accents.h"

namespace glyph_art_8x8_detail {

// The only Cyrillic letters that are their Latin look-alikes, pixel for pixel: С Н М О х.
inline constexpr SharedGlyph SharedGlyphs8x8[] = {
    {0x91, 'C'}, {0x8D, 'H'}, {0x8C, 'M'}, {0x8E, 'O'}, {0xE5, 'x'},
};

constexpr GlyphArt<8> BuildArt8x8() {
  GlyphArt<8> art =
      ParseGlyphArt<8>(Art8x8Symbols(), Art8x8Ascii(), Art8x8Cyrillic(), Art8x8Blocks());
  AddSharedGlyphs(art, SharedGlyphs8x8);
  return art;
}

}  // namespace glyph_art_8x8_detail

inline constexpr GlyphArt<8> Art8x8 = glyph_art_8x8_detail::BuildArt8x8();
static_assert(AllDrawn(Art8x8), "every code of the 8x8 set has a glyph");

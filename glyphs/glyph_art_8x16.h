// The whole 8x16 set as glyph art: drawn blocks, plus the glyphs that are derived from others.
#pragma once

#include <cstdint>

#include "glyphs/art_8x16_ascii.h"
#include "glyphs/art_8x16_box.h"
#include "glyphs/art_8x16_cyrillic.h"
#include "glyphs/art_8x16_signs.h"
#include "glyphs/art_8x16_symbols.h"
#include "glyphs/glyph_art.h"
#include "glyphs/glyph_art_accents.h"

// Cyrillic letters that look like a Latin letter or a digit share its glyph byte for byte.
inline constexpr SharedGlyph SharedGlyphs8x16[] = {
    {0x87, '3'}, {0x82, 'B'}, {0x91, 'C'}, {0x85, 'E'}, {0x8D, 'H'}, {0x8C, 'M'},
    {0x8E, 'O'}, {0x90, 'P'}, {0x95, 'X'}, {0xA0, 'a'}, {0xE1, 'c'}, {0xA5, 'e'},
    {0xAE, 'o'}, {0xE0, 'p'}, {0xE5, 'x'}, {0xE3, 'y'},
};

constexpr GlyphArt<16> BuildArt8x16() {
  GlyphArt<16> art =
      ParseGlyphArt<16>(SymbolArt8x16, AsciiArt8x16, CyrillicArt8x16, BoxArt8x16, SignArt8x16);
  AddSharedGlyphs(art, SharedGlyphs8x16);

  // Capitals carry the accent on rows 0-1 above the cap height, lower case on rows 3-4.
  // The diaeresis (Ё Ї) is two dots with a blank row under it, the short mark of Й a solid
  // bar, the breve of Ў a cup.
  AddAccented(art, 0xF0, 0x85, 2, 0, 0x14, 0x00);  // Ё from Е
  AddAccented(art, 0xF1, 0xA5, 5, 3, 0x14, 0x00);  // ё from е
  AddAccented(art, 0xF4, 'I', 2, 0, 0x14, 0x00);   // Ї from I
  AddAccented(art, 0xF5, 'i', 5, 3, 0x14, 0x00);   // ї from i, without its dot
  AddAccented(art, 0x89, 0x88, 2, 0, 0x1C, 0x1C);  // Й from И
  AddAccented(art, 0xA9, 0xA8, 5, 3, 0x1C, 0x1C);  // й from и
  AddAccented(art, 0xF6, 0x93, 2, 0, 0x22, 0x1C);  // Ў from У
  AddAccented(art, 0xF7, 0xE3, 5, 3, 0x22, 0x1C);  // ў from у
  return art;
}

inline constexpr GlyphArt<16> Art8x16 = BuildArt8x16();
static_assert(AllDrawn(Art8x16), "every code of the 8x16 set is drawn or derived");

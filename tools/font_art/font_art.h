// Glyphs drawn for the fonts alone: they are no part of the screen's tables. Each block is a run
// of glyphs, a header line and then one line of '#' (lit) and '.' (clear) per row, column 0
// first:
//
//   U+00C6 Æ          header: "U+", four or five hex digits, then anything (the glyph's name)
//   ..######          rows: as many as the block's cell has
//   U+2019 ’ = U+0027 a glyph of this set that is the same as another one: no rows
//
// Blank lines and lines starting with "//" between glyphs are skipped.
#pragma once

#include <cstdint>

// How a letter with an accent is made from its base letter: the accent's cell laid over the
// base letter, or over its shorter form where the accent would touch the letter (a capital).
struct ComposedGlyph {
  char32_t character;
  char32_t base;
  char32_t accent;  // a combining mark: its cell in the capitals' or the lower case's block
  bool capital;
};

// A character that looks like another one shares its glyph: the fonts map both to one shape.
struct SameGlyph {
  char32_t character;
  char32_t as;
};

inline constexpr ComposedGlyph ComposedGlyphs[] = {
    // Latin-1 capitals
    {U'À', U'A', 0x300, true},
    {U'Á', U'A', 0x301, true},
    {U'Â', U'A', 0x302, true},
    {U'Ã', U'A', 0x303, true},
    {U'Ä', U'A', 0x308, true},
    {U'Ç', U'C', 0x327, true},
    {U'È', U'E', 0x300, true},
    {U'É', U'E', 0x301, true},
    {U'Ê', U'E', 0x302, true},
    {U'Ë', U'E', 0x308, true},
    {U'Ì', U'I', 0x300, true},
    {U'Í', U'I', 0x301, true},
    {U'Î', U'I', 0x302, true},
    {U'Ï', U'I', 0x308, true},
    {U'Ñ', U'N', 0x303, true},
    {U'Ò', U'O', 0x300, true},
    {U'Ó', U'O', 0x301, true},
    {U'Ô', U'O', 0x302, true},
    {U'Õ', U'O', 0x303, true},
    {U'Ö', U'O', 0x308, true},
    {U'Ù', U'U', 0x300, true},
    {U'Ú', U'U', 0x301, true},
    {U'Û', U'U', 0x302, true},
    {U'Ü', U'U', 0x308, true},
    {U'Ý', U'Y', 0x301, true},
    {U'Ÿ', U'Y', 0x308, true},
    {U'Š', U'S', 0x30C, true},
    {U'Ž', U'Z', 0x30C, true},
    // Latin-1 lower case; the i's accents sit on the dotless i
    {U'à', U'a', 0x300, false},
    {U'á', U'a', 0x301, false},
    {U'â', U'a', 0x302, false},
    {U'ã', U'a', 0x303, false},
    {U'ä', U'a', 0x308, false},
    {U'å', U'a', 0x30A, false},
    {U'ç', U'c', 0x327, false},
    {U'è', U'e', 0x300, false},
    {U'é', U'e', 0x301, false},
    {U'ê', U'e', 0x302, false},
    {U'ë', U'e', 0x308, false},
    {U'ì', U'ı', 0x300, false},
    {U'í', U'ı', 0x301, false},
    {U'î', U'ı', 0x302, false},
    {U'ï', U'ı', 0x308, false},
    {U'ñ', U'n', 0x303, false},
    {U'ò', U'o', 0x300, false},
    {U'ó', U'o', 0x301, false},
    {U'ô', U'o', 0x302, false},
    {U'õ', U'o', 0x303, false},
    {U'ö', U'o', 0x308, false},
    {U'ù', U'u', 0x300, false},
    {U'ú', U'u', 0x301, false},
    {U'û', U'u', 0x302, false},
    {U'ü', U'u', 0x308, false},
    {U'ý', U'y', 0x301, false},
    {U'ÿ', U'y', 0x308, false},
    {U'š', U's', 0x30C, false},
    {U'ž', U'z', 0x30C, false},
    // the spacing accents: the lower case accent over a space
    {U'¨', U' ', 0x308, false},
    {U'´', U' ', 0x301, false},
    {U'¸', U' ', 0x327, false},
    // Cyrillic: the Macedonian and the Serbian letters with an accent
    {U'Ѐ', U'Е', 0x300, true},
    {U'Ѓ', U'Г', 0x301, true},
    {U'Ќ', U'К', 0x301, true},
    {U'Ѝ', U'И', 0x300, true},
    {U'ѐ', U'е', 0x300, false},
    {U'ѓ', U'г', 0x301, false},
    {U'ќ', U'к', 0x301, false},
    {U'ѝ', U'и', 0x300, false},
};

inline constexpr SameGlyph SameGlyphs[] = {
    // Cyrillic letters of Latin shape
    {U'Ѕ', U'S'},
    {U'І', U'I'},
    {U'Ј', U'J'},
    {U'ѕ', U's'},
    {U'і', U'i'},
    {U'ј', U'j'},
    // dashes and signs that are a hyphen, a period or another sign
    {0xAD, U'-'},
    {U'‐', U'-'},
    {U'‑', U'-'},
    {U'―', U'—'},
    {U'․', U'.'},
    {U'‾', U'¯'},
};

// The art of one glyph set. A set fitted into a shorter cell draws only what differs from the
// taller set's art (see font_export.cpp).
struct FontArtBlocks {
  const char* glyphs;          // glyphs of their own
  const char* capitalAccents;  // the accents over capitals, each as a cell of its own (null:
                               // those over lower case)
  const char* smallAccents;    // the accents over lower case
  const char* shortCapitals;   // capitals drawn shorter to leave room for an accent, or null
                               // (then they lose a row by a rule, see font_export.cpp)
  const char* bold;            // bold glyphs drawn by hand where the rule does not do
};

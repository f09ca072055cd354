// Glyphs derived from others: accented letters built from their base letter, so that the body can
// never drift from it, and look-alikes that share another glyph byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glyphs/glyph_art.h"

// Makes `code` the glyph of `base` with everything above row `bodyTop` cleared and the two
// accent rows `accent0`, `accent1` set from row `accentRow` on.
template <int H>
constexpr void AddAccented(GlyphArt<H>& art, int code, int base, int bodyTop, int accentRow,
                           std::uint8_t accent0, std::uint8_t accent1) {
  if (art.drawn[code]) throw "glyph art: accented letter already drawn";
  if (!art.drawn[base]) throw "glyph art: accented letter before its base letter";
  art.Copy(code, base);
  for (int r = 0; r < bodyTop; ++r) art.SetRow(code, r, 0);
  art.SetRow(code, accentRow, accent0);
  art.SetRow(code, accentRow + 1, accent1);
}

// Makes `code` a byte-for-byte copy of the glyph it shares with `from`.
template <int H>
constexpr void AddShared(GlyphArt<H>& art, int code, int from) {
  if (art.drawn[code]) throw "glyph art: shared glyph drawn as well";
  if (!art.drawn[from]) throw "glyph art: shared glyph before the one it copies";
  art.Copy(code, from);
}

// A letter that looks like another glyph (a Cyrillic letter like a Latin one or a digit) and
// shares it byte for byte.
struct SharedGlyph {
  int code;
  int from;
};

template <int H, std::size_t N>
constexpr void AddSharedGlyphs(GlyphArt<H>& art, const SharedGlyph (&shared)[N]) {
  for (const SharedGlyph& s : shared) AddShared(art, s.code, s.from);
}

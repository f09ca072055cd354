// Placeholder until the 8x16 set lands: the whole set as glyph art, every code drawn.
#pragma once

#include "glyphs/glyph_art.h"

inline constexpr GlyphArt<16> Art8x16 = {};

// Placeholder until the 8x8 set lands: the whole set as glyph art, every code drawn.
#pragma once

#include "glyphs/glyph_art.h"

inline constexpr GlyphArt<8> Art8x8 = {};

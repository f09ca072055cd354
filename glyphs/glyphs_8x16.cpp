// The 8x16 set in its storage form, converted from the glyph art at compile time.
#include "glyphs/glyph_art_8x16.h"
#include "glyphs/glyph_sets.h"

const std::array<std::int32_t, 256 * 16> Glyphs8x16 = GlyphEntries(Art8x16);

// The 8x8 set in its storage form.
#include "glyphs/glyph_art_8x8.h"
#include "glyphs/glyph_sets.h"

const std::array<std::int32_t, 256 * 8> Glyphs8x8 = GlyphEntries(Art8x8);

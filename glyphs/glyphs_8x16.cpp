// Placeholder until the 8x16 set lands.
#include "glyphs/glyph_sets.h"

const std::array<std::int32_t, 256 * 16> Glyphs8x16 = {};

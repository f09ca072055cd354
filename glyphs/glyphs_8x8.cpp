// Placeholder until the 8x8 set lands.
#include "glyphs/glyph_sets.h"

const std::array<std::int32_t, 256 * 8> Glyphs8x8 = {};

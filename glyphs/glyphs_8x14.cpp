// Placeholder until the 8x14 set lands.
#include "glyphs/glyph_sets.h"

const std::array<std::int32_t, 256 * 14> Glyphs8x14 = {};

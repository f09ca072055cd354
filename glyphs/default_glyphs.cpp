// Placeholder until the default tables land.
#include "glyphs/default_glyphs.h"

const std::array<std::uint8_t, 256 * 8> DefaultGlyphs8x8 = {};
const std::array<std::uint8_t, 256 * 14> DefaultGlyphs8x14 = {};
const std::array<std::uint8_t, 256 * 16> DefaultGlyphs8x16 = {};

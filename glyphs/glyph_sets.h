// The system's own code page 866 glyph sets, as 32-bit entries holding one row byte each, in
// GlyphTable order (entry n * h + r is row r of code n).
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::int32_t, 256 * 8> Glyphs8x8;
extern const std::array<std::int32_t, 256 * 14> Glyphs8x14;
extern const std::array<std::int32_t, 256 * 16> Glyphs8x16;

// The graphics screen's built-in glyph rows (the PC's code page 437 shapes), in GlyphTable order.
// They fill the screen's tables once, at the first switch into a graphics mode.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::uint8_t, 256 * 8> DefaultGlyphs8x8;
extern const std::array<std::uint8_t, 256 * 14> DefaultGlyphs8x14;
extern const std::array<std::uint8_t, 256 * 16> DefaultGlyphs8x16;

// Turning one-byte indexed pixels into a window's 32-bit pixels through a table of 256 entries
// (the palette in the window's pixel format). The vector paths look the colours up with byte
// shuffles wherever a stretch of pixels uses only the first 16 entries, as every 16-colour screen
// does, and fall back to gathering (AVX2) or plain look-ups for the rest. All paths give the same
// pixels.
#pragma once

#include <cstdint>

#include "screen/pixel_path.h"

// to[i] = table[from[i]] for i in [0, n).
void ConvertIndexedPixels(std::uint32_t* to, const std::uint8_t* from, int n,
                          const std::uint32_t* table);
// The same with the given path; it must be supported.
void ConvertIndexedPixelsWith(PixelPath path, std::uint32_t* to, const std::uint8_t* from, int n,
                              const std::uint32_t* table);

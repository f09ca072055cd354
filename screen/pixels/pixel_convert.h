// Turning one-byte indexed pixels into a window's 32-bit pixels through a table of 256 entries
// (the palette in the window's pixel format). The vector paths look the colours up with byte
// shuffles wherever a stretch of pixels uses only the first 16 entries, as every 16-colour screen
// does; for the rest the AVX-512 path looks up all 256 entries with byte permutes, the others look
// up one pixel at a time. All paths give the same pixels. And the widening of converted pixels
// for a picture shown larger by a whole factor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/pixels/pixel_path.h"

// The table as the conversion reads it: the entries, and their bytes split into planes (plane b
// holds byte b of every entry), so that one byte shuffle looks up one byte of many pixels.
struct PixelTable {
  alignas(64) std::uint32_t entries[256];
  alignas(64) std::uint8_t planes[4][256];
};

// Fills the table from its 256 entries.
void FillPixelTable(PixelTable* table, const std::uint32_t* entries);

// to[i] = table.entries[from[i]] for i in [0, n).
void ConvertIndexedPixels(std::uint32_t* to, const std::uint8_t* from, int n,
                          const PixelTable& table);
// The same with the given path; it must be supported.
void ConvertIndexedPixelsWith(PixelPath path, std::uint32_t* to, const std::uint8_t* from, int n,
                              const PixelTable& table);

// Each of from[0..n) as `scale` pixels side by side from `to` on, on `copies` lines `step` pixels
// apart: a line of n pixels as the top of a picture enlarged by scale, each pixel a block. The
// vector paths widen 16 (AVX-512), 8 (AVX2) or 4 (SSSE3) pixels at a time into scale registers
// and store each on every line; other scales than 2, 3 and 4 are widened pixel by pixel.
void WidenPixels(std::uint32_t* to, std::size_t step, int copies, const std::uint32_t* from, int n,
                 int scale);
// The same with the given path; it must be supported.
void WidenPixelsWith(PixelPath path, std::uint32_t* to, std::size_t step, int copies,
                     const std::uint32_t* from, int n, int scale);

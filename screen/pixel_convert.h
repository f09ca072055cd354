// Turning one-byte indexed pixels into a window's 32-bit pixels through a table of 256 entries
// (the palette in the window's pixel format). The vector paths look the colours up with byte
// shuffles wherever a stretch of pixels uses only the first 16 entries, as every 16-colour screen
// does; for the rest the AVX-512 path looks up all 256 entries with byte permutes, the others look
// up one pixel at a time. All paths give the same pixels.
#pragma once

#include <cstdint>

#include "screen/pixel_path.h"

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

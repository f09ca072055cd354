// Drawing a run of text cells into a framebuffer of one, two or four bytes per pixel: every pixel
// of each cell in the foreground where its glyph row has the bit set (bit 0 is the leftmost
// pixel), in the background elsewhere. For one-byte pixels the vector paths expand the glyph bits
// in registers, eight cells (64 pixels), four cells (32 pixels) or two cells (16 pixels) to one
// store per pixel row; the plain path stores one looked-up row of 8 pixels at a time. For the
// wider pixels the AVX-512 path picks each pixel row's bits of eight cells into one mask, which
// chooses the colour of 16 or 32 pixels a store; the AVX2 and SSSE3 paths spread one row byte
// over a register and compare it with each pixel's bit; the plain path chooses pixel by pixel.
// All paths give the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "screen/pixels/pixel_path.h"

struct CellRun {
  std::uint8_t* pixels;           // the top-left pixel of the first cell
  std::size_t pitch;              // bytes from one pixel line to the next
  const std::uint8_t* glyphRows;  // 256 glyphs of `height` row bytes each, side by side
  int height;                     // 8, 14 or 16 rows (GlyphCellHeights); any other draws nothing
  const std::uint8_t* codes;      // one glyph code per cell
  int count;                      // cells, side by side from `pixels` on
  // The pixel values, in the low bytesPerPixel bytes.
  std::uint32_t foreground, background;
  // For the plain path of one-byte pixels: each row byte expanded into 8 pixels of foreground and
  // background (the wider pixels leave it alone).
  const std::uint64_t* expandedRows;
  // Rows of `count` cells each, the codes of one after the other's, each row `height` pixel
  // lines below the one before.
  int rows = 1;
  int bytesPerPixel = 1;  // 1, 2 or 4; any other draws nothing
};

// Fills the 256 expanded rows for the two colours (bit 0 of a row byte the leftmost pixel) of
// one-byte pixels.
void ExpandRowBytes(std::uint8_t foreground, std::uint8_t background, std::uint64_t* expanded);

// Draws the run with the active path.
void DrawCellRun(const CellRun& run);
// Draws the run with the given path; it must be supported.
void DrawCellRunWith(PixelPath path, const CellRun& run);

// One cell of one-byte pixels on its own: `glyph` holds its rows, one byte each, and `expanded` the
// 256 rows of ExpandRowBytes for the same two colours (the forms that do not look rows up leave it
// alone).
using LoneCellForm = void (*)(std::uint8_t* pixels, std::size_t pitch, const std::uint8_t* glyph,
                              const std::uint64_t* expanded, std::uint8_t foreground,
                              std::uint8_t background);
// One row per path, in the order of PixelPath; one column per cell height, in the order of
// GlyphCellHeights.
extern const LoneCellForm LoneCellForms[std::size(AllPixelPaths)][3];
// The cheapest form for a lone cell of the height (8, 14 or 16) on the path, which must be
// supported.
inline LoneCellForm LoneCellFormFor(PixelPath path, int height) {
  return LoneCellForms[static_cast<int>(path)][height == 8 ? 0 : height == 14 ? 1 : 2];
}

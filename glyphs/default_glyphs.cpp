// The graphics screen's built-in glyph tables: the PC's code page 437 shapes. Where the PC draws a
// code just as the system's own set does, the shape is taken from that set, so it is drawn in one
// place only; every other code is drawn in the art_default_* blocks.
#include "glyphs/default_glyphs.h"

#include "glyphs/art_default_8x16.h"
#include "glyphs/art_default_8x8.h"
#include "glyphs/fit_14_rows.h"
#include "glyphs/glyph_art.h"
#include "glyphs/glyph_art_8x16.h"
#include "glyphs/glyph_art_8x8.h"

namespace {

// ASCII and the PC symbols but for the two triangles, g and y; shades, box drawing and blocks;
// degree, bullet, middle dot, the small square and the no-break space.
constexpr bool SameAsSet8x16(int code) {
  if (code == 0x10 || code == 0x11 || code == 0x67 || code == 0x79) return false;
  return code <= 0x7F || (code >= 0xB0 && code <= 0xDF) || (code >= 0xF8 && code <= 0xFA) ||
         code == 0xFE || code == 0xFF;
}

// The 8x8 set is a design of its own; only these shapes are the same in both.
constexpr bool SameAsSet8x8(int code) {
  constexpr int kShared[] = {0x00, 0x01, 0x04, 0x13, 0x1D, 0x20, 0x23, 0x42, 0x4E, 0x50,
                             0x5C, 0x5F, 0x60, 0x78, 0x7C, 0x7D, 0xB0, 0xB1, 0xB2, 0xC4,
                             0xCD, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFE, 0xFF};
  for (int shared : kShared)
    if (code == shared) return true;
  return false;
}

// Every code comes either from the set or from the built-in art, never from both and never from
// neither; a slip in the art stops the compilation.
template <int H>
constexpr std::array<std::uint8_t, 256 * H> Compose(const GlyphArt<H>& own, const GlyphArt<H>& set,
                                                    bool (*fromSet)(int)) {
  std::array<std::uint8_t, 256 * H> rows{};
  for (int code = 0; code < 256; ++code) {
    const bool shared = fromSet(code);
    if (shared && own.drawn[code]) throw "default glyphs: a code shared with the set is drawn";
    if (!shared && !own.drawn[code]) throw "default glyphs: a code is not drawn";
    const GlyphArt<H>& source = shared ? set : own;
    for (int r = 0; r < H; ++r) rows[code * H + r] = source.Row(code, r);
  }
  return rows;
}

constexpr auto kDefault8x16 = Compose<16>(
    ParseGlyphArt<16>(DefaultArt8x16LowerHalf, DefaultArt8x16Latin, DefaultArt8x16GreekAndMaths),
    Art8x16, SameAsSet8x16);

constexpr auto kDefault8x8 =
    Compose<8>(ParseGlyphArt<8>(DefaultArt8x8Symbols, DefaultArt8x8Ascii, DefaultArt8x8Latin,
                                DefaultArt8x8BoxDrawing, DefaultArt8x8GreekAndMaths),
               Art8x8, SameAsSet8x8);

// Glyphs that reach below row 12 are shortened for the 14-row cell. Shades, box drawing, blocks,
// the inverse glyphs and the top of the integral are meant to fill the cell down to its edge and
// just lose their last rows.
constexpr RowMap kShortened[] = {
    // $: the stroke stands out one row above and below the S instead of two.
    {0x24, {kBlankRow, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, kBlankRow}},
    // Q: the tail is its lower row alone.
    {0x51, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, kBlankRow}},
    // _: moved up a row, onto the last row a descender reaches.
    {0x5F, kMovedUpOneRow},
    // g y and y diaeresis: one row less of the bowl or arms, and the stem row goes.
    {0x67, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, kBlankRow}},
    {0x79, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, kBlankRow}},
    {0x98, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, kBlankRow}},
    // j: a one-row dot and two rows less of the stem.
    {0x6A, {0, 1, kBlankRow, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, kBlankRow}},
    // p q mu: one row less of the bowl's sides and one less of the stem.
    {0x70, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, kBlankRow}},
    {0x71, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, kBlankRow}},
    {0xE6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, kBlankRow}},
    // The cedillas keep their first row.
    {0x80, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, kBlankRow}},
    {0x87, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, kBlankRow}},
    // f with hook: two rows less of the stem.
    {0x9F, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, kBlankRow}},
    // Bottom of the integral: it still starts on the top edge; one row less of the stem.
    {0xF5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, kBlankRow}},
};

constexpr auto kDefault8x14 = FitInto14Rows(kDefault8x16, kShortened);

}  // namespace

const std::array<std::uint8_t, 256 * 8> DefaultGlyphs8x8 = kDefault8x8;
const std::array<std::uint8_t, 256 * 14> DefaultGlyphs8x14 = kDefault8x14;
const std::array<std::uint8_t, 256 * 16> DefaultGlyphs8x16 = kDefault8x16;

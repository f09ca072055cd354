// The 8x14 set: the 8x16 set fitted into 14 rows. Most glyphs simply lose rows 14-15; those
// whose strokes run below row 12 are drawn shorter here, and two are moved up a row.
#include "glyphs/fit_14_rows.h"
#include "glyphs/glyph_art.h"
#include "glyphs/glyph_art_8x16.h"
#include "glyphs/glyph_art_accents.h"
#include "glyphs/glyph_sets.h"

namespace {

// The glyphs that would lose part of a stroke with their two bottom rows: descenders and tails
// end on row 12 here. Only Д keeps ink on row 13, the two outer pixels of its feet.
constexpr const char* ShortenedArt8x14 = R"art(
0x24 $
........
...##...
.#####..
##...##.
##....#.
##......
.#####..
.....##.
.....##.
#....##.
##...##.
.#####..
...##...
........

0x51 Q
........
........
.#####..
##...##.
##...##.
##...##.
##...##.
##...##.
##...##.
##.#.##.
##.####.
.#####..
....###.
........

0x84 Д
........
........
...####.
..##.##.
.##..##.
.##..##.
.##..##.
.##..##.
.##..##.
.##..##.
.##..##.
########
##....##
#......#

0x96 Ц
........
........
##..##..
##..##..
##..##..
##..##..
##..##..
##..##..
##..##..
##..##..
##..##..
#######.
.....##.
........

0x99 Щ
........
........
##.##.##
##.##.##
##.##.##
##.##.##
##.##.##
##.##.##
##.##.##
##.##.##
##.##.##
########
......##
........

0xA4 д
........
........
........
........
........
...####.
..##.##.
..##.##.
.##..##.
.##..##.
.##..##.
########
##....##
........

0xE6 ц
........
........
........
........
........
##..##..
##..##..
##..##..
##..##..
##..##..
##..##..
#######.
.....##.
........

0xE9 щ
........
........
........
........
........
##.#.##.
##.#.##.
##.#.##.
##.#.##.
##.#.##.
##.#.##.
#######.
......##
........

0x67 g
........
........
........
........
........
.###.##.
##..##..
##..##..
##..##..
.#####..
....##..
##..##..
.####...
........

0x70 p
........
........
........
........
........
##.###..
.##..##.
.##..##.
.##..##.
.##..##.
.#####..
.##.....
####....
........

0x71 q
........
........
........
........
........
.###.##.
##..##..
##..##..
##..##..
##..##..
.#####..
....##..
...####.
........

0x79 y
........
........
........
........
........
##...##.
##...##.
##...##.
##...##.
.######.
.....##.
##...##.
.#####..
........

0xE4 ф
........
........
........
........
..####..
...##...
.######.
##.##.##
##.##.##
##.##.##
.######.
...##...
..####..
........

0x6A j
........
........
........
.....##.
........
....###.
.....##.
.....##.
.....##.
.....##.
.##..##.
.##..##.
..####..
........
)art";

// These two lose nothing when moved up a row, so they keep their 8x16 shape.
constexpr RowMap MovedUp8x14[] = {{0x5F, kMovedUpOneRow}, {0xFD, kMovedUpOneRow}};  // _ ¤

constexpr GlyphArt<14> BuildArt8x14() {
  GlyphArt<14> redrawn = ParseGlyphArt<14>(ShortenedArt8x14);
  // р and у stay copies of p and y, and ў is у with its breve, as in the 8x16 set.
  AddShared(redrawn, 0xE0, 'p');
  AddShared(redrawn, 0xE3, 'y');
  AddAccented(redrawn, 0xF7, 0xE3, 5, 3, 0x22, 0x1C);
  GlyphArt<14> art{};
  art.rows = FitInto14Rows(Art8x16.rows, MovedUp8x14, &redrawn);
  art.drawn.fill(true);
  return art;
}

constexpr GlyphArt<14> Art8x14 = BuildArt8x14();

}  // namespace

const std::array<std::int32_t, 256 * 14> Glyphs8x14 = GlyphEntries(Art8x14);

// The 8x14 set: the 8x16 set fitted into 14 rows, with the glyphs that had to be redrawn.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "glyphs/glyph_sets.h"
#include "support/case_name.h"
#include "support/glyph_rules.h"

namespace {

// Tests the 8x14 glyph table mostly by comparing it with the 8x16 one. Row and Glyph bind the
// shared helpers to this table, and Top14Of8x16 supplies the expected rows for a glyph that was
// merely cut. RefittedGlyphs pictures the exceptions, and its codes also decide which side of the
// comparison each of the 256 glyphs falls on. The remaining tests state properties of the table
// itself: blank codes, descenders, block fills and the edges where box strokes meet.
int Row(int code, int row) { return SetRow(Glyphs8x14, code, row); }
std::vector<int> Glyph(int code) { return SetGlyph(Glyphs8x14, code); }
std::vector<int> Top14Of8x16(int code) {
  std::vector<int> rows = SetGlyph(Glyphs8x16, code);
  // Shrinking the vector drops rows 14 and 15 and leaves rows 0 to 13 in place.
  rows.resize(14);
  return rows;
}

// The glyphs that are not simply the 8x16 glyph without its two bottom rows.
const GlyphRows RefittedGlyphs[] = {
    {0x5F, "Underscore",
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "########"
     "........"},
    {0xFD, "Currency",
     "........"
     "........"
     "........"
     "#.###.#."
     ".#####.."
     "##...##."
     "##...##."
     "##...##."
     ".#####.."
     "#.###.#."
     "........"
     "........"
     "........"
     "........"},
    {0x24, "Dollar",
     "........"
     "...##..."
     ".#####.."
     "##...##."
     "##....#."
     "##......"
     ".#####.."
     ".....##."
     ".....##."
     "#....##."
     "##...##."
     ".#####.."
     "...##..."
     "........"},
    {0x51, "Q",
     "........"
     "........"
     ".#####.."
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     "##.#.##."
     "##.####."
     ".#####.."
     "....###."
     "........"},
    {0x84, "De",
     "........"
     "........"
     "...####."
     "..##.##."
     ".##..##."
     ".##..##."
     ".##..##."
     ".##..##."
     ".##..##."
     ".##..##."
     ".##..##."
     "########"
     "##....##"
     "#......#"},
    {0x96, "Tse",
     "........"
     "........"
     "##..##.."
     "##..##.."
     "##..##.."
     "##..##.."
     "##..##.."
     "##..##.."
     "##..##.."
     "##..##.."
     "##..##.."
     "#######."
     ".....##."
     "........"},
    {0x99, "Shcha",
     "........"
     "........"
     "##.##.##"
     "##.##.##"
     "##.##.##"
     "##.##.##"
     "##.##.##"
     "##.##.##"
     "##.##.##"
     "##.##.##"
     "##.##.##"
     "########"
     "......##"
     "........"},
    {0xA4, "de",
     "........"
     "........"
     "........"
     "........"
     "........"
     "...####."
     "..##.##."
     "..##.##."
     ".##..##."
     ".##..##."
     ".##..##."
     "########"
     "##....##"
     "........"},
    {0xE6, "tse",
     "........"
     "........"
     "........"
     "........"
     "........"
     "##..##.."
     "##..##.."
     "##..##.."
     "##..##.."
     "##..##.."
     "##..##.."
     "#######."
     ".....##."
     "........"},
    {0xE9, "shcha",
     "........"
     "........"
     "........"
     "........"
     "........"
     "##.#.##."
     "##.#.##."
     "##.#.##."
     "##.#.##."
     "##.#.##."
     "##.#.##."
     "#######."
     "......##"
     "........"},
    {0x67, "g",
     "........"
     "........"
     "........"
     "........"
     "........"
     ".###.##."
     "##..##.."
     "##..##.."
     "##..##.."
     ".#####.."
     "....##.."
     "##..##.."
     ".####..."
     "........"},
    {0x70, "p",
     "........"
     "........"
     "........"
     "........"
     "........"
     "##.###.."
     ".##..##."
     ".##..##."
     ".##..##."
     ".##..##."
     ".#####.."
     ".##....."
     "####...."
     "........"},
    {0x71, "q",
     "........"
     "........"
     "........"
     "........"
     "........"
     ".###.##."
     "##..##.."
     "##..##.."
     "##..##.."
     "##..##.."
     ".#####.."
     "....##.."
     "...####."
     "........"},
    {0x79, "y",
     "........"
     "........"
     "........"
     "........"
     "........"
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     ".######."
     ".....##."
     "##...##."
     ".#####.."
     "........"},
    {0xE0, "er",
     "........"
     "........"
     "........"
     "........"
     "........"
     "##.###.."
     ".##..##."
     ".##..##."
     ".##..##."
     ".##..##."
     ".#####.."
     ".##....."
     "####...."
     "........"},
    {0xE3, "u",
     "........"
     "........"
     "........"
     "........"
     "........"
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     ".######."
     ".....##."
     "##...##."
     ".#####.."
     "........"},
    {0xE4, "ef",
     "........"
     "........"
     "........"
     "........"
     "..####.."
     "...##..."
     ".######."
     "##.##.##"
     "##.##.##"
     "##.##.##"
     ".######."
     "...##..."
     "..####.."
     "........"},
    {0xF7, "shortu",
     "........"
     "........"
     "........"
     ".#...#.."
     "..###..."
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     ".######."
     ".....##."
     "##...##."
     ".#####.."
     "........"},
    {0x6A, "j",
     "........"
     "........"
     "........"
     ".....##."
     "........"
     "....###."
     ".....##."
     ".....##."
     ".....##."
     ".....##."
     ".##..##."
     ".##..##."
     "..####.."
     "........"},
};

// Carries no state; it lets each picture run as a test of its own, so one wrong glyph does not
// hide another.
class Refitted8x14 : public testing::TestWithParam<GlyphRows> {};

TEST_P(Refitted8x14, MatchesItsPicture) {
  // Both sides go through Picture, so the table's rows and the drawn rows are compared in the same
  // form.
  EXPECT_EQ(Picture(Glyph(GetParam().code)), Picture(ParsePicture(GetParam().rows)));
}

// gtest wants parameter names that are unique and made of letters, digits and underscores, so an
// entry added to the table needs such a name. De and de count as different.
INSTANTIATE_TEST_SUITE_P(Glyphs, Refitted8x14, testing::ValuesIn(RefittedGlyphs), CaseName());

TEST(Glyphs8x14, EveryOtherGlyphIsTheTopFourteenRowsOf8x16) {
  std::set<int> refitted;
  for (const GlyphRows& r : RefittedGlyphs) refitted.insert(r.code);
  // The set drops duplicates, so a code listed twice would leave 18 here. The count has to be
  // changed along with the table.
  ASSERT_EQ(refitted.size(), 19u);
  int kept = 0;
  for (int code = 0; code < 256; ++code) {
    if (refitted.count(code)) {
      // A listed glyph must really differ from the cut one. If the 8x16 glyph is redrawn so that
      // its top 14 rows match, the entry no longer belongs in the list.
      EXPECT_NE(Hex(Glyph(code)), Hex(Top14Of8x16(code))) << "0x" << std::hex << code;
    } else {
      EXPECT_EQ(Hex(Glyph(code)), Hex(Top14Of8x16(code))) << "0x" << std::hex << code;
      ++kept;
    }
  }
  // 256 codes less the 19 refitted ones.
  EXPECT_EQ(kept, 237);
}

TEST(Glyphs8x14, TwoGlyphsAreThe8x16GlyphMovedUpOneRow) {
  // The underscore's bar goes from row 13 to row 12, and the currency sign from rows 4-10 to rows
  // 3-9. The highest source row read is 13 + 1 = 14, so row 15 is not compared.
  for (int code : {0x5F, 0xFD})
    for (int r = 0; r < 14; ++r)
      EXPECT_EQ(Row(code, r), SetRow(Glyphs8x16, code, r + 1)) << std::hex << code << " " << r;
}

TEST(Glyphs8x14, EveryEntryIsARowByte) {
  // 256 glyphs of 14 rows lie one after another. ASSERT stops at the first bad entry instead of
  // reporting thousands.
  for (int i = 0; i < 256 * 14; ++i) {
    ASSERT_GE(Glyphs8x14[i], 0) << "entry " << i;
    ASSERT_LE(Glyphs8x14[i], 255) << "entry " << i;
  }
}

TEST(Glyphs8x14, BlankCodesAreAllZero) {
  for (int code : {0x00, 0x20, 0xFF})
    EXPECT_EQ(Hex(Glyph(code)), Hex(std::vector<int>(14, 0))) << std::hex << code;
}

TEST(Glyphs8x14, RowThirteenIsBlankExceptDeAndFullCellGlyphs) {
  for (int code = 0; code < 256; ++code) {
    // 0x84 is left out here because its row 13 has ink, which is checked exactly after the loop.
    if (code == 0x84 || FillsToBottom(code)) continue;
    EXPECT_EQ(Row(code, 13), 0) << "code 0x" << std::hex << code;
  }
  // 0x81 is bits 0 and 7, the picture's "#......#". The 8x16 glyph has two full foot rows of
  // "##....##"; here the second is thinned to its outer pixels.
  EXPECT_EQ(Row(0x84, 13), 0x81) << "Д keeps the outer pixels of its feet";
}

TEST(Glyphs8x14, DescendersEndOnRowTwelve) {
  // The vector type is spelled out because a braced list that mixes char and int has no common
  // type to deduce. In 8x16 the tail of g ends on row 14; here it loses one bowl row and one stem
  // row to end on row 12.
  for (int code : std::vector<int>{'g', 'j', 'p', 'q', 'y', 0xE0, 0xE3, 0xE4, 0xF7, 'Q', 0x96, 0x99,
                                   0xA4, 0xE6, 0xE9}) {
    EXPECT_NE(Row(code, 12), 0) << "code 0x" << std::hex << code;
    EXPECT_EQ(Row(code, 13), 0) << "code 0x" << std::hex << code;
  }
}

class LookAlike8x14 : public testing::TestWithParam<LookAlike> {};

TEST_P(LookAlike8x14, SharesTheLatinGlyph) {
  // Refitting one glyph of a pair means refitting the other the same way, as the equal pictures of
  // 0x70 and 0xE0 show.
  EXPECT_EQ(Hex(Glyph(GetParam().cyrillic)), Hex(Glyph(GetParam().latin)));
}

INSTANTIATE_TEST_SUITE_P(Pairs, LookAlike8x14, testing::ValuesIn(LookAlikes), CaseName());

TEST(Glyphs8x14, LettersAndDigitsLeaveColumnSevenClear) {
  // The shared check gets this file's Glyph as its source, so the same rule serves both sets.
  ExpectColumnSevenClearButInWideLetters(Glyph);
}

TEST(Glyphs8x14, ShadesAndBlocksFillAllFourteenRows) {
  for (int r = 0; r < 14; ++r) {
    // Bit 0 is the leftmost pixel, so 0x88 is "...#...#" and 0x22 is ".#...#..". With an even
    // number of rows, row 13 differs from row 0 of the cell below and the shade continues
    // unbroken.
    EXPECT_EQ(Row(0xB0, r), r % 2 ? 0x22 : 0x88);
    EXPECT_EQ(Row(0xB1, r), r % 2 ? 0x55 : 0xAA);
    EXPECT_EQ(Row(0xB2, r), r % 2 ? 0xEE : 0xBB);
    EXPECT_EQ(Row(0xDB, r), 0xFF);
    EXPECT_EQ(Row(0xDD, r), 0x0F);
    EXPECT_EQ(Row(0xDE, r), 0xF0);
    // The halves split 7 and 7 here, rows 0-6 and 7-13. In 8x16 the boundary is the same, but the
    // lower half has nine rows.
    EXPECT_EQ(Row(0xDF, r), r <= 6 ? 0xFF : 0x00) << "▀ row " << r;
    EXPECT_EQ(Row(0xDC, r), r >= 7 ? 0xFF : 0x00) << "▄ row " << r;
  }
}

TEST(Glyphs8x14, RightTrianglePointsRight) {
  EXPECT_EQ(Row(0x10, 1), 0x01);
  // 0x3F is the six leftmost pixels, the widest row of the triangle; row 1 has just the leftmost
  // one.
  EXPECT_EQ(Row(0x10, 6), 0x3F);
}

class BoxJoin8x14 : public testing::TestWithParam<BoxGlyph> {};

// The strokes keep their 8x16 positions; those that go on downwards end on row 13.
TEST_P(BoxJoin8x14, StrokesMeetTheNeighboursAtTheEdges) {
  // The height differs from 8x16, so a stroke leaving downwards has to be found on row 13 of the
  // 14 rows passed in.
  ExpectStrokesMeetTheEdges(GetParam(), Glyph(GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Glyphs, BoxJoin8x14, testing::ValuesIn(BoxGlyphs), CaseName());

}  // namespace

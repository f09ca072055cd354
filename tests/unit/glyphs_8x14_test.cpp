// The 8x14 set: the 8x16 set fitted into 14 rows, with the glyphs that had to be redrawn.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "glyphs/glyph_sets.h"
#include "support/case_name.h"
#include "support/glyph_rules.h"

namespace {

int Row(int code, int row) { return SetRow(Glyphs8x14, code, row); }
std::vector<int> Glyph(int code) { return SetGlyph(Glyphs8x14, code); }
std::vector<int> Top14Of8x16(int code) {
  std::vector<int> rows = SetGlyph(Glyphs8x16, code);
  rows.resize(14);
  return rows;
}

// The glyphs that are not simply the 8x16 glyph without its two bottom rows.
const GlyphRows RefittedGlyphs[] = {
    {0x5F, "Underscore", "00 00 00 00 00 00 00 00 00 00 00 00 FF 00"},
    {0xFD, "Currency", "00 00 00 5D 3E 63 63 63 3E 5D 00 00 00 00"},
    {0x24, "Dollar", "00 18 3E 63 43 03 3E 60 60 61 63 3E 18 00"},
    {0x51, "Q", "00 00 3E 63 63 63 63 63 63 6B 7B 3E 70 00"},
    {0x84, "De", "00 00 78 6C 66 66 66 66 66 66 66 FF C3 81"},
    {0x96, "Tse", "00 00 33 33 33 33 33 33 33 33 33 7F 60 00"},
    {0x99, "Shcha", "00 00 DB DB DB DB DB DB DB DB DB FF C0 00"},
    {0xA4, "de", "00 00 00 00 00 78 6C 6C 66 66 66 FF C3 00"},
    {0xE6, "tse", "00 00 00 00 00 33 33 33 33 33 33 7F 60 00"},
    {0xE9, "shcha", "00 00 00 00 00 6B 6B 6B 6B 6B 6B 7F C0 00"},
    {0x67, "g", "00 00 00 00 00 6E 33 33 33 3E 30 33 1E 00"},
    {0x70, "p", "00 00 00 00 00 3B 66 66 66 66 3E 06 0F 00"},
    {0x71, "q", "00 00 00 00 00 6E 33 33 33 33 3E 30 78 00"},
    {0x79, "y", "00 00 00 00 00 63 63 63 63 7E 60 63 3E 00"},
    {0xE0, "er", "00 00 00 00 00 3B 66 66 66 66 3E 06 0F 00"},
    {0xE3, "u", "00 00 00 00 00 63 63 63 63 7E 60 63 3E 00"},
    {0xE4, "ef", "00 00 00 00 3C 18 7E DB DB DB 7E 18 3C 00"},
    {0xF7, "shortu", "00 00 00 22 1C 63 63 63 63 7E 60 63 3E 00"},
    {0x6A, "j", "00 00 00 60 00 70 60 60 60 60 66 66 3C 00"},
};

class Refitted8x14 : public testing::TestWithParam<GlyphRows> {};

TEST_P(Refitted8x14, MatchesItsRowBytes) {
  EXPECT_EQ(Hex(Glyph(GetParam().code)), Hex(ParseHex(GetParam().rows)));
}

INSTANTIATE_TEST_SUITE_P(Glyphs, Refitted8x14, testing::ValuesIn(RefittedGlyphs), CaseName());

TEST(Glyphs8x14, EveryOtherGlyphIsTheTopFourteenRowsOf8x16) {
  std::set<int> refitted;
  for (const GlyphRows& r : RefittedGlyphs) refitted.insert(r.code);
  ASSERT_EQ(refitted.size(), 19u);
  int kept = 0;
  for (int code = 0; code < 256; ++code) {
    if (refitted.count(code)) {
      EXPECT_NE(Hex(Glyph(code)), Hex(Top14Of8x16(code))) << "0x" << std::hex << code;
    } else {
      EXPECT_EQ(Hex(Glyph(code)), Hex(Top14Of8x16(code))) << "0x" << std::hex << code;
      ++kept;
    }
  }
  EXPECT_EQ(kept, 237);
}

TEST(Glyphs8x14, TwoGlyphsAreThe8x16GlyphMovedUpOneRow) {
  for (int code : {0x5F, 0xFD})
    for (int r = 0; r < 14; ++r)
      EXPECT_EQ(Row(code, r), SetRow(Glyphs8x16, code, r + 1)) << std::hex << code << " " << r;
}

TEST(Glyphs8x14, EveryEntryIsARowByte) {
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
    if (code == 0x84 || FillsToBottom(code)) continue;
    EXPECT_EQ(Row(code, 13), 0) << "code 0x" << std::hex << code;
  }
  EXPECT_EQ(Row(0x84, 13), 0x81) << "Д keeps the outer pixels of its feet";
}

TEST(Glyphs8x14, DescendersEndOnRowTwelve) {
  for (int code : std::vector<int>{'g', 'j', 'p', 'q', 'y', 0xE0, 0xE3, 0xE4, 0xF7, 'Q', 0x96, 0x99,
                                   0xA4, 0xE6, 0xE9}) {
    EXPECT_NE(Row(code, 12), 0) << "code 0x" << std::hex << code;
    EXPECT_EQ(Row(code, 13), 0) << "code 0x" << std::hex << code;
  }
}

class LookAlike8x14 : public testing::TestWithParam<LookAlike> {};

TEST_P(LookAlike8x14, SharesTheLatinGlyph) {
  EXPECT_EQ(Hex(Glyph(GetParam().cyrillic)), Hex(Glyph(GetParam().latin)));
}

INSTANTIATE_TEST_SUITE_P(Pairs, LookAlike8x14, testing::ValuesIn(LookAlikes), CaseName());

TEST(Glyphs8x14, LettersAndDigitsLeaveColumnSevenClear) {
  ExpectColumnSevenClearButInWideLetters(Glyph);
}

TEST(Glyphs8x14, ShadesAndBlocksFillAllFourteenRows) {
  for (int r = 0; r < 14; ++r) {
    EXPECT_EQ(Row(0xB0, r), r % 2 ? 0x22 : 0x88);
    EXPECT_EQ(Row(0xB1, r), r % 2 ? 0x55 : 0xAA);
    EXPECT_EQ(Row(0xB2, r), r % 2 ? 0xEE : 0xBB);
    EXPECT_EQ(Row(0xDB, r), 0xFF);
    EXPECT_EQ(Row(0xDD, r), 0x0F);
    EXPECT_EQ(Row(0xDE, r), 0xF0);
    EXPECT_EQ(Row(0xDF, r), r <= 6 ? 0xFF : 0x00) << "▀ row " << r;
    EXPECT_EQ(Row(0xDC, r), r >= 7 ? 0xFF : 0x00) << "▄ row " << r;
  }
}

TEST(Glyphs8x14, RightTrianglePointsRight) {
  EXPECT_EQ(Row(0x10, 1), 0x01);
  EXPECT_EQ(Row(0x10, 6), 0x3F);
}

class BoxJoin8x14 : public testing::TestWithParam<BoxGlyph> {};

// The strokes keep their 8x16 positions; those that go on downwards end on row 13.
TEST_P(BoxJoin8x14, StrokesMeetTheNeighboursAtTheEdges) {
  ExpectStrokesMeetTheEdges(GetParam(), Glyph(GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Glyphs, BoxJoin8x14, testing::ValuesIn(BoxGlyphs), CaseName());

}  // namespace

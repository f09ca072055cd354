// The 8x16 set: its telling glyphs to the byte, its grid, and the relations it must keep.
#include <gtest/gtest.h>

#include <vector>

#include "glyphs/glyph_sets.h"
#include "glyphs/glyph_table.h"
#include "support/case_name.h"
#include "support/glyph_rules.h"

namespace {

int Row(int code, int row) { return SetRow(Glyphs8x16, code, row); }
std::vector<int> Glyph(int code) { return SetGlyph(Glyphs8x16, code); }

// Rows in which a glyph has ink, as a bit mask of rows.
unsigned InkRows(int code) {
  unsigned mask = 0;
  for (int r = 0; r < 16; ++r)
    if (Row(code, r)) mask |= 1u << r;
  return mask;
}
unsigned Rows(int first, int last) {
  unsigned mask = 0;
  for (int r = first; r <= last; ++r) mask |= 1u << r;
  return mask;
}

class TellingGlyph8x16 : public testing::TestWithParam<GlyphRows> {};

TEST_P(TellingGlyph8x16, MatchesItsRowBytes) {
  EXPECT_EQ(Hex(Glyph(GetParam().code)), Hex(ParseHex(GetParam().rows)));
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, TellingGlyph8x16,
    testing::Values(
        GlyphRows{0x10, "RightTriangle", "00 01 03 07 0F 1F 3F 1F 0F 07 03 01 00 00 00 00"},
        GlyphRows{0x11, "LeftTriangle", "00 40 60 70 78 7C 7E 7C 78 70 60 40 00 00 00 00"},
        GlyphRows{0x67, "g", "00 00 00 00 00 6E 33 33 33 33 3E 30 30 33 1E 00"},
        GlyphRows{0x79, "y", "00 00 00 00 00 63 63 63 63 63 7E 60 60 63 3E 00"},
        GlyphRows{0x80, "A_Cyrillic", "00 00 78 6C 66 63 63 7F 63 63 63 63 00 00 00 00"},
        GlyphRows{0x84, "De", "00 00 78 6C 66 66 66 66 66 66 66 FF C3 C3 00 00"},
        GlyphRows{0x86, "Zhe", "00 00 6B 6B 2A 2A 3E 3E 2A 6B 6B 6B 00 00 00 00"},
        GlyphRows{0x89, "ShortI", "1C 1C 63 63 73 73 6B 67 67 63 63 63 00 00 00 00"},
        GlyphRows{0x8A, "Ka", "00 00 67 66 36 36 1E 1E 36 36 66 67 00 00 00 00"},
        GlyphRows{0x8D, "En", "00 00 63 63 63 63 7F 63 63 63 63 63 00 00 00 00"},
        GlyphRows{0x92, "Te", "00 00 7E 5A 18 18 18 18 18 18 18 3C 00 00 00 00"},
        GlyphRows{0x99, "Shcha", "00 00 DB DB DB DB DB DB DB DB DB FF C0 C0 00 00"},
        GlyphRows{0x9F, "Ya", "00 00 FC 66 66 66 7C 7C 66 66 66 E7 00 00 00 00"},
        GlyphRows{0xA1, "be", "00 40 60 3C 06 06 3E 66 66 66 66 3C 00 00 00 00"},
        GlyphRows{0xA4, "de", "00 00 00 00 00 78 6C 6C 66 66 66 FF C3 C3 00 00"},
        GlyphRows{0xE4, "ef", "00 00 00 00 3C 18 7E DB DB DB DB 7E 18 18 3C 00"},
        GlyphRows{0xEA, "hard", "00 00 00 00 00 1F 0D 0C 7C CC CC 7E 00 00 00 00"},
        GlyphRows{0xF0, "Yo", "14 00 7F 66 46 16 1E 16 06 46 66 7F 00 00 00 00"},
        GlyphRows{0xF1, "yo", "00 00 00 14 00 3E 63 7F 03 03 63 3E 00 00 00 00"},
        GlyphRows{0xF5, "yi", "00 00 00 14 00 1C 18 18 18 18 18 3C 00 00 00 00"},
        GlyphRows{0xF6, "ShortU", "22 1C 63 63 63 63 63 7E 60 60 63 3E 00 00 00 00"},
        GlyphRows{0xF7, "shortu", "00 00 00 22 1C 63 63 63 63 63 7E 60 60 63 3E 00"},
        GlyphRows{0xFB, "SquareRoot", "00 00 70 10 10 10 10 12 16 1C 18 10 00 00 00 00"},
        GlyphRows{0xFC, "Numero", "00 00 71 11 53 B3 B7 55 1D D9 19 D1 00 00 00 00"},
        GlyphRows{0xFD, "Currency", "00 00 00 00 5D 3E 63 63 63 3E 5D 00 00 00 00 00"},
        GlyphRows{0xFE, "SmallSquare", "00 00 00 00 3E 3E 3E 3E 3E 3E 3E 00 00 00 00 00"},
        GlyphRows{0xB0, "LightShade", "88 22 88 22 88 22 88 22 88 22 88 22 88 22 88 22"},
        GlyphRows{0xB1, "MediumShade", "AA 55 AA 55 AA 55 AA 55 AA 55 AA 55 AA 55 AA 55"},
        GlyphRows{0xB2, "DarkShade", "BB EE BB EE BB EE BB EE BB EE BB EE BB EE BB EE"},
        GlyphRows{0xC9, "DoubleDownRight", "00 00 00 00 00 FC 0C EC 6C 6C 6C 6C 6C 6C 6C 6C"},
        GlyphRows{0xCE, "DoubleCross", "6C 6C 6C 6C 6C EF 00 EF 6C 6C 6C 6C 6C 6C 6C 6C"},
        GlyphRows{0xDB, "FullBlock", "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
        GlyphRows{0xDC, "LowerHalf", "00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF"},
        GlyphRows{0xDD, "LeftHalf", "0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F"},
        GlyphRows{0xDE, "RightHalf", "F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0"},
        GlyphRows{0xDF, "UpperHalf", "FF FF FF FF FF FF FF 00 00 00 00 00 00 00 00 00"},
        GlyphRows{0x00, "Null", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        GlyphRows{0x20, "Space", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        GlyphRows{0xFF, "NoBreakSpace", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}),
    CaseName());

TEST(Glyphs8x16, EveryEntryIsARowByte) {
  for (int i = 0; i < 256 * 16; ++i) {
    ASSERT_GE(Glyphs8x16[i], 0) << "entry " << i;
    ASSERT_LE(Glyphs8x16[i], 255) << "entry " << i;
  }
}

TEST(Glyphs8x16, EveryCodeButTheBlanksHasInk) {
  for (int code = 0; code < 256; ++code) {
    if (code == 0x00 || code == 0x20 || code == 0xFF) continue;
    EXPECT_NE(InkRows(code), 0u) << "code 0x" << std::hex << code << " is empty";
  }
}

// A renderer or a table that took bit 7 for the leftmost pixel would turn ► to the left.
TEST(Glyphs8x16, RightTrianglePointsRight) {
  std::vector<std::uint8_t> bytes(Glyphs8x16.begin(), Glyphs8x16.end());
  const GlyphTable table{8, 16, bytes.data()};
  EXPECT_EQ(GlyphRow(table, 0x10, 1), 0x01);
  EXPECT_EQ(GlyphRow(table, 0x10, 6), 0x3F);
  EXPECT_TRUE(Lit(table, 0x10, 0, 1));
  EXPECT_FALSE(Lit(table, 0x10, 7, 6));
  EXPECT_TRUE(Lit(table, 0x11, 6, 6)) << "◄ is ► mirrored";
  EXPECT_FALSE(Lit(table, 0x11, 0, 6));
}

class LookAlike8x16 : public testing::TestWithParam<LookAlike> {};

TEST_P(LookAlike8x16, SharesTheLatinGlyph) {
  EXPECT_EQ(Hex(Glyph(GetParam().cyrillic)), Hex(Glyph(GetParam().latin)));
}

INSTANTIATE_TEST_SUITE_P(Pairs, LookAlike8x16, testing::ValuesIn(LookAlikes), CaseName());

TEST(Glyphs8x16, AKaTeHaveShapesOfTheirOwn) {
  EXPECT_NE(Glyph(0x80), Glyph('A'));
  EXPECT_NE(Glyph(0x8A), Glyph('K'));
  EXPECT_NE(Glyph(0x92), Glyph('T'));
}

TEST(Glyphs8x16, GClosesItsBowlAboveTheBaseline) {
  EXPECT_EQ(Row(0x67, 10), 0x3E) << "the bowl's bottom is row 10";
  EXPECT_EQ(Row(0x67, 11), 0x30) << "row 11 holds only the stem";
  EXPECT_EQ(Glyph(0x79), Glyph(0xE3)) << "y and у are one glyph";
}

// Accented letters are their base letter's body with the accent above it.
struct Accented {
  int code, base;
  int bodyFirst, bodyLast;  // the base letter's rows that stay
  int accentRow;            // the accent's two rows from here on
  int accent0, accent1;
  const char* name;
};

void PrintTo(const Accented& a, std::ostream* os) { *os << a.name; }

class Accented8x16 : public testing::TestWithParam<Accented> {};

TEST_P(Accented8x16, IsTheBaseLetterWithTheAccentAbove) {
  const Accented& a = GetParam();
  for (int r = 0; r < 16; ++r) {
    int expected = 0;
    if (r >= a.bodyFirst && r <= a.bodyLast) expected = Row(a.base, r);
    if (r == a.accentRow) expected = a.accent0;
    if (r == a.accentRow + 1) expected = a.accent1;
    EXPECT_EQ(Row(a.code, r), expected) << "row " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Letters, Accented8x16,
                         testing::Values(Accented{0xF0, 'E', 2, 11, 0, 0x14, 0x00, "Yo"},
                                         Accented{0xF4, 'I', 2, 11, 0, 0x14, 0x00, "Yi"},
                                         Accented{0xF1, 'e', 5, 11, 3, 0x14, 0x00, "yo"},
                                         Accented{0xF5, 'i', 5, 11, 3, 0x14, 0x00, "yi"},
                                         Accented{0x89, 0x88, 2, 11, 0, 0x1C, 0x1C, "ShortI"},
                                         Accented{0xA9, 0xA8, 5, 11, 3, 0x1C, 0x1C, "shorti"},
                                         Accented{0xF6, 0x93, 2, 11, 0, 0x22, 0x1C, "ShortU"},
                                         Accented{0xF7, 0xE3, 5, 14, 3, 0x22, 0x1C, "shortu"}),
                         CaseName());

// Where a group of glyphs may have ink, and the rows each of them must reach.
struct GridRule {
  const char* name;
  std::vector<int> codes;
  unsigned allowed;   // rows the glyphs may use
  unsigned required;  // rows every glyph of the group uses
};

std::vector<int> Codes(const char* text) {
  std::vector<int> codes;
  for (const char* p = text; *p; ++p) codes.push_back(static_cast<unsigned char>(*p));
  return codes;
}

void PrintTo(const GridRule& g, std::ostream* os) { *os << g.name; }

class Grid8x16 : public testing::TestWithParam<GridRule> {};

TEST_P(Grid8x16, GlyphsSitOnTheirRows) {
  for (int code : GetParam().codes) {
    const unsigned ink = InkRows(code);
    EXPECT_EQ(ink & ~GetParam().allowed, 0u) << "code 0x" << std::hex << code << " strays";
    EXPECT_EQ(ink & GetParam().required, GetParam().required)
        << "code 0x" << std::hex << code << " falls short";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Grid8x16,
    testing::Values(
        GridRule{"LatinCapitalsAndDigits", Codes("ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789"),
                 Rows(2, 11), Rows(2, 2) | Rows(11, 11)},
        GridRule{
            "CyrillicCapitals",
            {0x80, 0x81, 0x82, 0x83, 0x85, 0x86, 0x87, 0x88, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
             0x90, 0x91, 0x92, 0x93, 0x95, 0x97, 0x98, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xF2},
            Rows(2, 11),
            Rows(2, 2) | Rows(11, 11)},
        GridRule{"CapitalsWithFeet", {0x84, 0x96, 0x99}, Rows(2, 13), Rows(2, 2) | Rows(12, 13)},
        GridRule{"Ef", {0x94}, Rows(1, 11), Rows(1, 1) | Rows(11, 11)},
        GridRule{"TailOfQ", {'Q'}, Rows(2, 13), Rows(2, 2) | Rows(12, 13)},
        GridRule{"XHeight",
                 {'a',  'c',  'e',  'm',  'n',  'o',  'r',  's',  'u',  'v',  'w',  'x',  'z',
                  0xA0, 0xA2, 0xA3, 0xA5, 0xA6, 0xA7, 0xA8, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
                  0xE1, 0xE2, 0xE5, 0xE7, 0xE8, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF3},
                 Rows(5, 11),
                 Rows(5, 5) | Rows(11, 11)},
        GridRule{"Ascenders", Codes("bdfhklt"), Rows(2, 11), Rows(2, 2) | Rows(11, 11)},
        GridRule{"BeClimbsToRowOne", {0xA1}, Rows(1, 11), Rows(1, 1) | Rows(11, 11)},
        GridRule{
            "Descenders", {'g', 'p', 'q', 'y', 0xE0, 0xE3, 0xE4, 0xF7}, Rows(3, 14), Rows(14, 14)},
        GridRule{"FeetOfLowerCase", {0xA4, 0xE6, 0xE9}, Rows(5, 13), Rows(5, 5) | Rows(12, 13)},
        GridRule{"DotsOfIAndJ", Codes("ij"), Rows(2, 14), Rows(2, 3)}),
    CaseName());

TEST(Glyphs8x16, DotsOfIAndJStandOnRowsTwoAndThree) {
  for (int code : {'i', 'j'}) {
    EXPECT_NE(Row(code, 2), 0);
    EXPECT_EQ(Row(code, 2), Row(code, 3));
    EXPECT_EQ(Row(code, 4), 0) << "a blank row under the dot of " << char(code);
  }
  EXPECT_EQ(InkRows('j') & Rows(12, 15), Rows(12, 14)) << "j descends to row 14";
}

TEST(Glyphs8x16, RowFifteenIsBlankExceptInFullCellGlyphs) {
  for (int code = 0; code < 256; ++code) {
    if (FillsToBottom(code)) continue;
    EXPECT_EQ(Row(code, 15), 0) << "code 0x" << std::hex << code;
  }
  for (int code : {0x08, 0x0A, 0xB0, 0xB1, 0xB2, 0xB3, 0xBA, 0xDB, 0xDC, 0xDD, 0xDE})
    EXPECT_NE(Row(code, 15), 0) << "code 0x" << std::hex << code << " reaches the bottom";
}

TEST(Glyphs8x16, LettersAndDigitsLeaveColumnSevenClear) {
  ExpectColumnSevenClearButInWideLetters(Glyph);
}

TEST(Glyphs8x16, UpperAndLowerHalfBlocksCoverEachRowOnce) {
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(Row(0xDF, r) ^ Row(0xDC, r), 0xFF) << "row " << r;
    EXPECT_EQ(Row(0xDF, r) & Row(0xDC, r), 0x00) << "row " << r;
  }
}

// ─ side by side is one line on row 7; │ stacked is one line in columns 3-4.
TEST(BoxDrawing8x16, LinesRunUnbrokenAcrossCells) {
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Row(0xC4, r), r == 7 ? 0xFF : 0x00) << "─ row " << r;
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Row(0xB3, r), 0x18) << "│ row " << r;
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(Row(0xCD, r), r == 5 || r == 7 ? 0xFF : 0x00) << "═ row " << r;
    EXPECT_EQ(Row(0xBA, r), 0x6C) << "║ row " << r;
  }
}

TEST(BoxDrawing8x16, DoubleCrossJoinsDoubleLinesOnAllFourSides) {
  EXPECT_EQ(Row(0xCE, 0), Row(0xBA, 15)) << "║ above";
  EXPECT_EQ(Row(0xCE, 15), Row(0xBA, 0)) << "║ below";
  EXPECT_EQ(ColumnMask(Glyph(0xCE), 0), ColumnMask(Glyph(0xCD), 7)) << "═ on the left";
  EXPECT_EQ(ColumnMask(Glyph(0xCE), 7), ColumnMask(Glyph(0xCD), 0)) << "═ on the right";
}

class BoxJoin8x16 : public testing::TestWithParam<BoxGlyph> {};

// Each edge shows exactly the strokes that leave the cell there, in the positions every other
// box glyph uses, so any two glyphs whose strokes meet join without a gap or a step.
TEST_P(BoxJoin8x16, StrokesMeetTheNeighboursAtTheEdges) {
  ExpectStrokesMeetTheEdges(GetParam(), Glyph(GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Glyphs, BoxJoin8x16, testing::ValuesIn(BoxGlyphs), CaseName());

}  // namespace

// The 8x8 glyph set: its fixed glyphs, its grid, its widths, its shared and distinct look-alikes,
// and box glyphs that join their neighbours.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "glyphs/glyph_sets.h"

namespace {

int Row(int code, int r) { return Glyphs8x8[code * 8 + r]; }
bool Lit(int code, int x, int r) { return (Row(code, r) >> x) & 1; }

// The glyph's rows as text, so a failure shows the shape.
std::string Picture(int code) {
  std::string s;
  for (int r = 0; r < 8; ++r) {
    s += '\n';
    for (int x = 0; x < 8; ++x) s += Lit(code, x, r) ? '#' : '.';
  }
  return s;
}

std::string Hex(int code) {
  char name[8];
  std::snprintf(name, sizeof name, "x%02X", code);
  return name;
}

// Bits of the columns that are lit on any row.
int ColumnsUsed(int code) {
  int used = 0;
  for (int r = 0; r < 8; ++r) used |= Row(code, r);
  return used;
}

// Code page 866 codes of the letters and digits.
std::vector<int> LettersAndDigits() {
  std::vector<int> codes;
  for (int c = '0'; c <= '9'; ++c) codes.push_back(c);
  for (int c = 'A'; c <= 'Z'; ++c) codes.push_back(c);
  for (int c = 'a'; c <= 'z'; ++c) codes.push_back(c);
  for (int c = 0x80; c <= 0xAF; ++c) codes.push_back(c);
  for (int c = 0xE0; c <= 0xF7; ++c) codes.push_back(c);
  return codes;
}

// ---------------------------------------------------------------------------------------------
// The glyphs fixed to the byte.

struct FixedGlyph {
  int code;
  std::array<int, 8> rows;
};
void PrintTo(const FixedGlyph& g, std::ostream* os) { *os << Hex(g.code); }

class FixedGlyphs : public testing::TestWithParam<FixedGlyph> {};

TEST_P(FixedGlyphs, MatchRowForRow) {
  const FixedGlyph& g = GetParam();
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(Row(g.code, r), g.rows[r]) << "row " << r << " of" << Picture(g.code);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs8x8, FixedGlyphs,
    testing::Values(FixedGlyph{0x10, {0x00, 0x00, 0x06, 0x1E, 0x7E, 0x1E, 0x06, 0x00}},  // ►
                    FixedGlyph{0x18, {0x18, 0x7E, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00}},  // ↑
                    FixedGlyph{0x30, {0x3E, 0x73, 0x7B, 0x6F, 0x67, 0x67, 0x3E, 0x00}},  // 0
                    FixedGlyph{0x41, {0x3E, 0x63, 0x63, 0x7F, 0x63, 0x63, 0x63, 0x00}},  // A
                    FixedGlyph{0x61, {0x00, 0x00, 0x3E, 0x60, 0x7E, 0x63, 0x7E, 0x00}},  // a
                    FixedGlyph{0x67, {0x00, 0x00, 0x7E, 0x63, 0x63, 0x7E, 0x60, 0x3E}},  // g
                    FixedGlyph{0x70, {0x00, 0x00, 0x3F, 0x63, 0x63, 0x3F, 0x03, 0x03}},  // p
                    FixedGlyph{0x7F, {0x00, 0x00, 0x18, 0x3C, 0x66, 0xFF, 0x00, 0x00}},  // ⌂
                    FixedGlyph{0x80, {0x70, 0x78, 0x6C, 0x66, 0x7F, 0x63, 0x63, 0x00}},  // А
                    FixedGlyph{0x84, {0x7E, 0x66, 0x66, 0x66, 0x66, 0x66, 0xFF, 0xC3}},  // Д
                    FixedGlyph{0x86, {0xDB, 0xDB, 0x7E, 0x18, 0x7E, 0xDB, 0xDB, 0x00}},  // Ж
                    FixedGlyph{0x89, {0x6B, 0x63, 0x73, 0x7B, 0x6F, 0x67, 0x63, 0x00}},  // Й
                    FixedGlyph{0x9F, {0x7E, 0x63, 0x63, 0x7E, 0x6C, 0x66, 0x63, 0x00}},  // Я
                    FixedGlyph{0xA0, {0x00, 0x00, 0x1E, 0x30, 0x3E, 0x33, 0x7E, 0x00}},  // а
                    FixedGlyph{0xA4, {0x00, 0x00, 0x7E, 0x66, 0x66, 0x66, 0xFF, 0xC3}},  // д
                    FixedGlyph{0xA9, {0x0C, 0x00, 0x33, 0x33, 0x3B, 0x37, 0x33, 0x00}},  // й
                    FixedGlyph{0xAE, {0x00, 0x00, 0x1E, 0x33, 0x33, 0x33, 0x1E, 0x00}},  // о
                    FixedGlyph{0xE3, {0x00, 0x00, 0x33, 0x33, 0x3E, 0x30, 0x33, 0x1E}},  // у
                    FixedGlyph{0xE4, {0x00, 0x18, 0x7E, 0xDB, 0xDB, 0x7E, 0x18, 0x18}},  // ф
                    FixedGlyph{0xF0, {0x12, 0x00, 0x3F, 0x03, 0x0F, 0x03, 0x7F, 0x00}},  // Ё
                    FixedGlyph{0xF1, {0x12, 0x00, 0x1E, 0x33, 0x3F, 0x03, 0x3E, 0x00}},  // ё
                    FixedGlyph{0xF4, {0x14, 0x00, 0x3C, 0x18, 0x18, 0x18, 0x3C, 0x00}},  // Ї
                    FixedGlyph{0xF6, {0x14, 0x6B, 0x63, 0x7E, 0x60, 0x63, 0x3E, 0x00}},  // Ў
                    FixedGlyph{0xF7, {0x12, 0x0C, 0x33, 0x33, 0x3E, 0x30, 0x33, 0x1E}},  // ў
                    FixedGlyph{0xFC, {0x71, 0x13, 0x57, 0xB5, 0x5D, 0x19, 0xD1, 0x00}},  // №
                    FixedGlyph{0xB0, {0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11}},  // ░
                    FixedGlyph{0xB1, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},  // ▒
                    FixedGlyph{0xB2, {0xDB, 0xEE, 0xDB, 0x77, 0xDB, 0xEE, 0xDB, 0x77}},  // ▓
                    FixedGlyph{0xC9, {0x00, 0x00, 0xF8, 0x08, 0xE8, 0x28, 0x28, 0x28}},  // ╔
                    FixedGlyph{0xCE, {0x28, 0x28, 0xEF, 0x00, 0xEF, 0x28, 0x28, 0x28}},  // ╬
                    FixedGlyph{0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // █
                    FixedGlyph{0xDC, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},  // ▄
                    FixedGlyph{0xDD, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},  // ▌
                    FixedGlyph{0xDE, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},  // ▐
                    FixedGlyph{0xDF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},  // ▀
                    FixedGlyph{0xFE, {0x00, 0x00, 0x3C, 0x3C, 0x3C, 0x3C, 0x00, 0x00}},  // ■
                    FixedGlyph{0x00, {0, 0, 0, 0, 0, 0, 0, 0}},                          // blank
                    FixedGlyph{0x20, {0, 0, 0, 0, 0, 0, 0, 0}},                          // space
                    FixedGlyph{0xFF, {0, 0, 0, 0, 0, 0, 0, 0}}),  // no-break space
    [](const testing::TestParamInfo<FixedGlyph>& info) { return Hex(info.param.code); });

TEST(Glyphs8x8Set, EveryCodeButTheThreeBlanksShowsSomething) {
  for (int code = 0; code < 256; ++code) {
    if (code == 0x00 || code == 0x20 || code == 0xFF) continue;
    EXPECT_NE(ColumnsUsed(code), 0) << Hex(code) << " is blank";
  }
}

TEST(Glyphs8x8Set, EveryEntryIsARowByte) {
  for (std::size_t i = 0; i < Glyphs8x8.size(); ++i)
    ASSERT_TRUE(Glyphs8x8[i] >= 0 && Glyphs8x8[i] <= 255) << "entry " << i;
}

// ---------------------------------------------------------------------------------------------
// Look-alikes: five pairs are one glyph, every other pair must stay apart.

struct LetterPair {
  int cyrillic;
  int latin;
};
void PrintTo(const LetterPair& p, std::ostream* os) {
  *os << Hex(p.cyrillic) << " and " << Hex(p.latin);
}

std::string PairName(const testing::TestParamInfo<LetterPair>& info) {
  return Hex(info.param.cyrillic) + "_" + Hex(info.param.latin);
}

class SharedGlyphs : public testing::TestWithParam<LetterPair> {};

TEST_P(SharedGlyphs, AreIdentical) {
  const LetterPair& p = GetParam();
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(Row(p.cyrillic, r), Row(p.latin, r))
        << "row " << r << Picture(p.cyrillic) << "\nversus" << Picture(p.latin);
}

INSTANTIATE_TEST_SUITE_P(Glyphs8x8, SharedGlyphs,
                         testing::Values(LetterPair{0x91, 'C'}, LetterPair{0x8D, 'H'},
                                         LetterPair{0x8C, 'M'}, LetterPair{0x8E, 'O'},
                                         LetterPair{0xE5, 'x'}),
                         PairName);

class DistinctLookAlikes : public testing::TestWithParam<LetterPair> {};

TEST_P(DistinctLookAlikes, Differ) {
  const LetterPair& p = GetParam();
  bool same = true;
  for (int r = 0; r < 8; ++r) same = same && Row(p.cyrillic, r) == Row(p.latin, r);
  EXPECT_FALSE(same) << Picture(p.cyrillic);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs8x8, DistinctLookAlikes,
    testing::Values(LetterPair{0x80, 'A'}, LetterPair{0x82, 'B'}, LetterPair{0x85, 'E'},
                    LetterPair{0x8A, 'K'}, LetterPair{0x90, 'P'}, LetterPair{0x92, 'T'},
                    LetterPair{0x93, 'Y'}, LetterPair{0x95, 'X'}, LetterPair{0x87, '3'},
                    LetterPair{0xA0, 'a'}, LetterPair{0xA5, 'e'}, LetterPair{0xAE, 'o'},
                    LetterPair{0xE0, 'p'}, LetterPair{0xE1, 'c'}, LetterPair{0xE3, 'y'},
                    LetterPair{0xA1, '6'}, LetterPair{0xAF, 'n'}, LetterPair{0xAA, 'k'},
                    LetterPair{0xAC, 'm'}),
    PairName);

// A glyph copied by accident (З drawn as 3, one letter pasted over another) shows up here.
TEST(Glyphs8x8Set, NoTwoLettersShareAGlyphBeyondTheFivePairs) {
  const std::vector<int> codes = LettersAndDigits();
  const std::vector<LetterPair> shared = {
      {0x91, 'C'}, {0x8D, 'H'}, {0x8C, 'M'}, {0x8E, 'O'}, {0xE5, 'x'}};
  for (std::size_t i = 0; i < codes.size(); ++i)
    for (std::size_t j = i + 1; j < codes.size(); ++j) {
      bool same = true;
      for (int r = 0; r < 8; ++r) same = same && Row(codes[i], r) == Row(codes[j], r);
      if (!same) continue;
      bool allowed = false;
      for (const LetterPair& p : shared)
        allowed = allowed || (codes[i] == p.latin && codes[j] == p.cyrillic) ||
                  (codes[j] == p.latin && codes[i] == p.cyrillic);
      EXPECT_TRUE(allowed) << Hex(codes[i]) << " and " << Hex(codes[j]) << " are one glyph"
                           << Picture(codes[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// The grid.

// Codes allowed to light row 7: descenders, tails and feet, the inverse glyphs, a few symbols,
// comma and underscore, and everything in 0xB0-0xDF that must join the cell below.
bool MayUseRow7(int code) {
  static const std::string allowed =
      "gjpqy"
      "Q,_"
      "\xE0\xE3\xE4\xF7"           // р у ф ў
      "\x84\xA4\x96\xE6\x99\xE9"   // Д д Ц ц Щ щ
      "\x08\x0A"                   // ◘ ◙
      "\x01\x0C\x0E\x12\x15\x17";  // ☺ ♀ ♫ ↕ § ↨
  if (code >= 0xB0 && code <= 0xDF) return true;
  return allowed.find(static_cast<char>(code)) != std::string::npos;
}

TEST(Glyphs8x8Grid, Row7IsBlankExceptForTheGlyphsThatReachBelowTheBaseline) {
  for (int code = 0; code < 256; ++code)
    if (!MayUseRow7(code)) {
      EXPECT_EQ(Row(code, 7), 0) << Hex(code) << Picture(code);
    }
}

TEST(Glyphs8x8Grid, DescendersTailsAndFeetReachRow7) {
  for (unsigned char code : std::string("gjpqyQ\xE0\xE3\xE4\xF7\x84\xA4\x96\xE6\x99\xE9"))
    EXPECT_NE(Row(code, 7), 0) << Hex(code) << Picture(code);
}

// Feet and tails have row 7 to themselves: the letter's body still ends on row 6.
TEST(Glyphs8x8Grid, FeetAndTailsLeaveTheBodyOnTheBaseline) {
  for (unsigned char code : std::string("Q\x84\xA4\x96\xE6\x99\xE9")) {
    EXPECT_NE(Row(code, 6), 0) << Hex(code);
    EXPECT_NE(Row(code, 6), Row(code, 7)) << Hex(code) << Picture(code);
  }
}

TEST(Glyphs8x8Grid, LowerCaseWithoutAscendersStartsAtTheXHeight) {
  const std::string letters =
      "acegmnopqrsuvwxyz"
      "\xA0\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xAA\xAB\xAC\xAD\xAE\xAF"  // а в-е ж з и к-п
      "\xE0\xE1\xE2\xE3\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF3";  // р-у х-я є
  for (unsigned char code : letters) {
    EXPECT_EQ(Row(code, 0) | Row(code, 1), 0) << Hex(code) << Picture(code);
    EXPECT_NE(Row(code, 2), 0) << Hex(code) << " should start on row 2" << Picture(code);
  }
}

TEST(Glyphs8x8Grid, CapitalsAndDigitsFillRows0To6) {
  std::string codes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int c = 0x80; c <= 0x9F; ++c) codes += static_cast<char>(c);
  for (unsigned char code : codes) {
    EXPECT_NE(Row(code, 0), 0) << Hex(code) << Picture(code);
    EXPECT_NE(Row(code, 6), 0) << Hex(code) << Picture(code);
  }
}

TEST(Glyphs8x8Grid, AscendersStartOnRow0) {
  for (unsigned char code : std::string("bdfhklt\xA1")) EXPECT_NE(Row(code, 0), 0) << Hex(code);
  EXPECT_NE(Row(0xE4, 1), 0) << "ф starts on row 1";
  EXPECT_EQ(Row(0xE4, 0), 0) << "ф starts on row 1";
}

// The dot of i sits on row 0 over a body from row 2; j's dot drops to row 1 to make room for its
// body on rows 3-7.
TEST(Glyphs8x8Grid, DotsOfIAndJ) {
  EXPECT_TRUE(Row('i', 0) != 0 && Row('i', 1) == 0 && Row('i', 2) != 0) << Picture('i');
  EXPECT_TRUE(Row('j', 0) == 0 && Row('j', 1) != 0 && Row('j', 2) == 0) << Picture('j');
  for (int r = 3; r <= 7; ++r) EXPECT_NE(Row('j', r), 0) << "row " << r << Picture('j');
}

// ---------------------------------------------------------------------------------------------
// Widths: column 7 keeps neighbouring letters apart.

const std::string kWideLetters = "\x84\x86\x94\x95\x99\x9A\x9E\xA4\xA6\xE4\xE9\xEA\xEE";

TEST(Glyphs8x8Widths, LettersAndDigitsKeepColumn7ClearUnlessWide) {
  for (int code : LettersAndDigits()) {
    const bool wide = kWideLetters.find(static_cast<char>(code)) != std::string::npos;
    if (wide)
      EXPECT_TRUE(ColumnsUsed(code) & 0x80) << Hex(code) << " is a wide letter" << Picture(code);
    else
      EXPECT_FALSE(ColumnsUsed(code) & 0x80) << Hex(code) << Picture(code);
  }
}

struct WidthCase {
  std::string letters;
  int lastColumn;  // the rightmost column any of them may light, and each of them does
};
void PrintTo(const WidthCase& w, std::ostream* os) { *os << "columns 0-" << w.lastColumn; }

class CyrillicWidths : public testing::TestWithParam<WidthCase> {};

TEST_P(CyrillicWidths, StayWithinTheirColumns) {
  for (unsigned char code : GetParam().letters) {
    const int used = ColumnsUsed(code);
    EXPECT_EQ(used >> (GetParam().lastColumn + 1), 0) << Hex(code) << Picture(code);
    EXPECT_TRUE(used & (1 << GetParam().lastColumn)) << Hex(code) << Picture(code);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs8x8, CyrillicWidths,
    testing::Values(
        // б г е з и й к н о п р с т у ч ь я
        WidthCase{"\xA1\xA3\xA5\xA7\xA8\xA9\xAA\xAD\xAE\xAF\xE0\xE1\xE2\xE3\xE7\xEC\xEF", 5},
        // а в л м х ц ш ы э
        WidthCase{"\xA0\xA2\xAB\xAC\xE5\xE6\xE8\xEB\xED", 6},
        // Г Т
        WidthCase{"\x83\x92", 5}),
    [](const testing::TestParamInfo<WidthCase>& info) {
      return std::string(info.index == 0   ? "NarrowLowerCase"
                         : info.index == 1 ? "FullLowerCase"
                                           : "GammaAndTe");
    });

// ---------------------------------------------------------------------------------------------
// Stems and accents.

TEST(Glyphs8x8Strokes, ShaAndShchaHaveAOnePixelMiddleStem) {
  for (int code : {0x98, 0x99, 0xE8, 0xE9}) {
    const int body = code >= 0xE0 ? 2 : 0;
    for (int r = body; r < 6; ++r) EXPECT_EQ(Row(code, r), 0x6B) << Hex(code) << " row " << r;
  }
}

TEST(Glyphs8x8Strokes, ZheKeepsATwoPixelMiddleStem) {
  for (int code : {0x86, 0xA6}) {
    int rows = 0;
    for (int r = 0; r < 8; ++r) rows += Row(code, r) == 0xDB;
    EXPECT_GE(rows, 2) << Hex(code) << Picture(code);
    for (int r = 0; r < 7; ++r)
      if (Row(code, r)) {
        EXPECT_EQ(Row(code, r) & 0x18, 0x18) << Hex(code) << " row " << r;
      }
  }
}

TEST(Glyphs8x8Strokes, YeruHasAOnePixelRightStrokeInColumn6) {
  for (int code : {0x9B, 0xEB})
    for (int r = code == 0xEB ? 2 : 0; r <= 6; ++r) {
      EXPECT_TRUE(Lit(code, 6, r)) << Hex(code) << " row " << r << Picture(code);
      EXPECT_FALSE(Lit(code, 5, r)) << Hex(code) << " row " << r << Picture(code);
    }
}

TEST(Glyphs8x8Accents, ShortIIsIWithOnePixelBetweenItsStems) {
  EXPECT_EQ(Row(0x89, 0) ^ Row(0x88, 0), 0x08) << "Й differs from И by column 3 of row 0";
  EXPECT_TRUE(Lit(0x88, 1, 0) && !Lit(0x88, 3, 0) && Lit(0x88, 5, 0)) << "between the stems";
  for (int r = 1; r < 8; ++r) EXPECT_EQ(Row(0x89, r), Row(0x88, r)) << "row " << r;
}

// Each accented letter is its base letter's body under an accent of its own row or two.
struct AccentCase {
  int code;
  int base;
  std::array<int, 2> accentRows;
  int firstBodyRow;
  int lastBodyRow;
};
void PrintTo(const AccentCase& a, std::ostream* os) { *os << Hex(a.code); }

class AccentedLetters : public testing::TestWithParam<AccentCase> {};

TEST_P(AccentedLetters, PutTheAccentOverTheBaseLettersBody) {
  const AccentCase& a = GetParam();
  EXPECT_EQ(Row(a.code, 0), a.accentRows[0]) << Picture(a.code);
  EXPECT_EQ(Row(a.code, 1), a.accentRows[1]) << Picture(a.code);
  for (int r = a.firstBodyRow; r <= a.lastBodyRow; ++r)
    EXPECT_EQ(Row(a.code, r), Row(a.base, r)) << "row " << r << Picture(a.code);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs8x8, AccentedLetters,
    testing::Values(AccentCase{0xF1, 0xA5, {0x12, 0x00}, 2, 7},  // ё over е
                    AccentCase{0xF5, 'i', {0x14, 0x00}, 2, 7},   // ї over i without its dot
                    AccentCase{0xA9, 0xA8, {0x0C, 0x00}, 2, 7},  // й over и
                    AccentCase{0xF7, 0xE3, {0x12, 0x0C}, 2, 7},  // ў over у, tail and all
                    // Ў: У with its top row traded for the breve's ends, and column 3 added
                    AccentCase{0xF6, 0x93, {0x14, 0x63 | 0x08}, 2, 7}),
    [](const testing::TestParamInfo<AccentCase>& info) { return Hex(info.param.code); });

// ---------------------------------------------------------------------------------------------
// Symbols whose direction or inversion is easy to get backwards.

TEST(Glyphs8x8Symbols, DownArrowIsTheUpArrowTurnedOver) {
  for (int r = 0; r < 7; ++r) EXPECT_EQ(Row(0x19, r), Row(0x18, 6 - r)) << "row " << r;
}

TEST(Glyphs8x8Symbols, SideArrowsAndTrianglesPointTheirWay) {
  // The tip is the only lit pixel of its column on the pointing side.
  EXPECT_TRUE(Lit(0x1A, 6, 3) && !Lit(0x1A, 6, 2) && !Lit(0x1A, 6, 4)) << Picture(0x1A);  // →
  EXPECT_TRUE(Lit(0x1B, 0, 3) && !Lit(0x1B, 0, 2) && !Lit(0x1B, 0, 4)) << Picture(0x1B);  // ←
  EXPECT_TRUE(Lit(0x10, 6, 4) && !Lit(0x10, 6, 3)) << Picture(0x10);                      // ►
  EXPECT_TRUE(Lit(0x11, 1, 4) && !Lit(0x11, 1, 3)) << Picture(0x11);                      // ◄
}

TEST(Glyphs8x8Symbols, InverseGlyphsAreDarkFiguresInALitCell) {
  for (int code : {0x08, 0x0A}) {
    EXPECT_EQ(Row(code, 0), 0xFF) << Hex(code);
    EXPECT_EQ(Row(code, 7), 0xFF) << Hex(code);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(Row(code, r) & 0x81, 0x81) << Hex(code) << " row " << r;
  }
}

// ---------------------------------------------------------------------------------------------
// Blocks and shades.

TEST(Glyphs8x8Blocks, UpperAndLowerHalvesCoverEachRowOnce) {
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(Row(0xDF, r) ^ Row(0xDC, r), 0xFF) << "row " << r;
    EXPECT_EQ(Row(0xDF, r) & Row(0xDC, r), 0) << "row " << r;
  }
}

TEST(Glyphs8x8Blocks, LeftAndRightHalvesCoverEachColumnOnce) {
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(Row(0xDD, r) | Row(0xDE, r), 0xFF) << "row " << r;
    EXPECT_EQ(Row(0xDD, r) & Row(0xDE, r), 0) << "row " << r;
  }
}

// A shade is an even pattern over the whole cell: every row lit in both halves, so a run of
// shade cells shows no stripe or hole.
TEST(Glyphs8x8Blocks, ShadesGetDarkerAndCoverTheWholeCell) {
  int previous = 0;
  for (int code : {0xB0, 0xB1, 0xB2}) {
    int lit = 0;
    for (int r = 0; r < 8; ++r) {
      EXPECT_NE(Row(code, r) & 0x0F, 0) << Hex(code) << " row " << r;
      EXPECT_NE(Row(code, r) & 0xF0, 0) << Hex(code) << " row " << r;
      for (int x = 0; x < 8; ++x) lit += Lit(code, x, r);
    }
    EXPECT_GT(lit, previous) << Hex(code);
    previous = lit;
  }
}

// ---------------------------------------------------------------------------------------------
// Box drawing: every stroke that leaves the cell does so where the neighbour's stroke arrives.

enum Line { kNone = 0, kSingle = 1, kDouble = 2 };

struct BoxGlyph {
  int code;
  Line up, down, left, right;
};
void PrintTo(const BoxGlyph& b, std::ostream* os) { *os << Hex(b.code); }

const BoxGlyph kBoxGlyphs[] = {
    {0xB3, kSingle, kSingle, kNone, kNone},     {0xB4, kSingle, kSingle, kSingle, kNone},
    {0xB5, kSingle, kSingle, kDouble, kNone},   {0xB6, kDouble, kDouble, kSingle, kNone},
    {0xB7, kNone, kDouble, kSingle, kNone},     {0xB8, kNone, kSingle, kDouble, kNone},
    {0xB9, kDouble, kDouble, kDouble, kNone},   {0xBA, kDouble, kDouble, kNone, kNone},
    {0xBB, kNone, kDouble, kDouble, kNone},     {0xBC, kDouble, kNone, kDouble, kNone},
    {0xBD, kDouble, kNone, kSingle, kNone},     {0xBE, kSingle, kNone, kDouble, kNone},
    {0xBF, kNone, kSingle, kSingle, kNone},     {0xC0, kSingle, kNone, kNone, kSingle},
    {0xC1, kSingle, kNone, kSingle, kSingle},   {0xC2, kNone, kSingle, kSingle, kSingle},
    {0xC3, kSingle, kSingle, kNone, kSingle},   {0xC4, kNone, kNone, kSingle, kSingle},
    {0xC5, kSingle, kSingle, kSingle, kSingle}, {0xC6, kSingle, kSingle, kNone, kDouble},
    {0xC7, kDouble, kDouble, kNone, kSingle},   {0xC8, kDouble, kNone, kNone, kDouble},
    {0xC9, kNone, kDouble, kNone, kDouble},     {0xCA, kDouble, kNone, kDouble, kDouble},
    {0xCB, kNone, kDouble, kDouble, kDouble},   {0xCC, kDouble, kDouble, kNone, kDouble},
    {0xCD, kNone, kNone, kDouble, kDouble},     {0xCE, kDouble, kDouble, kDouble, kDouble},
    {0xCF, kSingle, kNone, kDouble, kDouble},   {0xD0, kDouble, kNone, kSingle, kSingle},
    {0xD1, kNone, kSingle, kDouble, kDouble},   {0xD2, kNone, kDouble, kSingle, kSingle},
    {0xD3, kDouble, kNone, kNone, kSingle},     {0xD4, kSingle, kNone, kNone, kDouble},
    {0xD5, kNone, kSingle, kNone, kDouble},     {0xD6, kNone, kDouble, kNone, kSingle},
    {0xD7, kDouble, kDouble, kSingle, kSingle}, {0xD8, kSingle, kSingle, kDouble, kDouble},
    {0xD9, kSingle, kNone, kSingle, kNone},     {0xDA, kNone, kSingle, kNone, kSingle},
};

// Where a line crosses a cell edge: the rows of a horizontal one, the columns of a vertical one,
// as a bit set.
int HorizontalRows(Line line) { return line == kSingle ? 1 << 4 : line == kDouble ? 0x14 : 0; }
int VerticalColumns(Line line) { return line == kSingle ? 0x08 : line == kDouble ? 0x28 : 0; }

int ColumnBits(int code, int x) {
  int bits = 0;
  for (int r = 0; r < 8; ++r) bits |= Lit(code, x, r) << r;
  return bits;
}

class BoxGlyphs : public testing::TestWithParam<BoxGlyph> {};

TEST_P(BoxGlyphs, CrossEachCellEdgeWhereTheNeighbourDoes) {
  const BoxGlyph& b = GetParam();
  EXPECT_EQ(Row(b.code, 0), VerticalColumns(b.up)) << "top edge" << Picture(b.code);
  EXPECT_EQ(Row(b.code, 7), VerticalColumns(b.down)) << "bottom edge" << Picture(b.code);
  EXPECT_EQ(ColumnBits(b.code, 0), HorizontalRows(b.left)) << "left edge" << Picture(b.code);
  EXPECT_EQ(ColumnBits(b.code, 7), HorizontalRows(b.right)) << "right edge" << Picture(b.code);
}

// An arm runs unbroken from the edge to where the strokes meet, so no glyph has a detached stub.
TEST_P(BoxGlyphs, ArmsRunFromTheEdgeToTheMiddle) {
  const BoxGlyph& b = GetParam();
  for (int r = 0; r < 8; ++r) {
    const bool left = HorizontalRows(b.left) >> r & 1, right = HorizontalRows(b.right) >> r & 1;
    for (int x = 0; x <= 3 && left; ++x) EXPECT_TRUE(Lit(b.code, x, r)) << x << "," << r;
    for (int x = 5; x <= 7 && right; ++x) EXPECT_TRUE(Lit(b.code, x, r)) << x << "," << r;
  }
  for (int x = 0; x < 8; ++x) {
    const bool up = VerticalColumns(b.up) >> x & 1, down = VerticalColumns(b.down) >> x & 1;
    for (int r = 0; r <= 2 && up; ++r) EXPECT_TRUE(Lit(b.code, x, r)) << x << "," << r;
    for (int r = 4; r <= 7 && down; ++r) EXPECT_TRUE(Lit(b.code, x, r)) << x << "," << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Glyphs8x8, BoxGlyphs, testing::ValuesIn(kBoxGlyphs),
                         [](const testing::TestParamInfo<BoxGlyph>& info) {
                           return Hex(info.param.code);
                         });

TEST(Glyphs8x8BoxJoins, HorizontalLineRunsUnbrokenOnRow4) {
  // Three ─ side by side make one line 24 pixels long on row 4, with nothing else lit.
  for (int r = 0; r < 8; ++r)
    for (int x = 0; x < 24; ++x)
      EXPECT_EQ(Lit(0xC4, x % 8, r), r == 4) << "pixel " << x << " of row " << r;
}

TEST(Glyphs8x8BoxJoins, VerticalLineRunsUnbrokenInColumn3) {
  // Three │ stacked make one line 24 rows long in column 3, one pixel wide.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Lit(0xB3, x, y % 8), x == 3) << "column " << x << " of stacked row " << y;
}

TEST(Glyphs8x8BoxJoins, CrossOfDoubleLinesJoinsItsNeighboursOnAllFourSides) {
  const int cross = 0xCE, horizontal = 0xCD, vertical = 0xBA;
  for (int r = 0; r < 8; ++r) {
    // ═ ╬ ═ in a row: the lit pixels meeting at each of the two cell borders agree.
    EXPECT_EQ(Lit(horizontal, 7, r), Lit(cross, 0, r)) << "left border, row " << r;
    EXPECT_EQ(Lit(cross, 7, r), Lit(horizontal, 0, r)) << "right border, row " << r;
  }
  EXPECT_EQ(ColumnBits(cross, 0), 0x14);
  EXPECT_EQ(Row(vertical, 7), Row(cross, 0)) << "top border";
  EXPECT_EQ(Row(cross, 7), Row(vertical, 0)) << "bottom border";
  EXPECT_EQ(Row(cross, 0), 0x28);
}

}  // namespace

// The 8x16 set: its telling glyphs to the byte, its grid, and the relations it must keep.
#include <gtest/gtest.h>

#include <vector>

#include "glyphs/glyph_sets.h"
#include "glyphs/glyph_table.h"
#include "support/case_name.h"
#include "support/glyph_rules.h"

namespace {

// Checks a table of 256 glyphs, 8 columns by 16 rows, in three ways: against drawn pictures,
// against rules on which rows and columns may hold ink, and against other glyphs of the same
// table. Row and Glyph are the way in for nearly all the tests, and bit 0 of a row value is the
// leftmost pixel, column 0. InkRows and Rows raise this to masks in which bit r stands for row r,
// so a placement rule becomes a mask comparison. The parameterised suites run one body over a list
// of cases, written here or taken from the support headers. No test alters the data it reads, so
// the tests may run in any order.
int Row(int code, int row) { return SetRow(Glyphs8x16, code, row); }
std::vector<int> Glyph(int code) { return SetGlyph(Glyphs8x16, code); }

// Rows in which a glyph has ink, as a bit mask of rows.
unsigned InkRows(int code) {
  // Bit r is set when row r has a lit pixel in any column, so 0 means a blank glyph. The small
  // square 0xFE, lit on rows 4 to 10, gives 0x07F0.
  unsigned mask = 0;
  for (int r = 0; r < 16; ++r)
    if (Row(code, r)) mask |= 1u << r;
  return mask;
}
// Mask of the rows from first to last, both included, in the same bit order as InkRows: Rows(2,
// 11) is 0x0FFC and Rows(2, 2) is 0x0004. If first is greater than last the loop does not run and
// the mask is 0. Rows must stay below the bit width of unsigned.
unsigned Rows(int first, int last) {
  unsigned mask = 0;
  for (int r = first; r <= last; ++r) mask |= 1u << r;
  return mask;
}

// The fixture holds no state. It makes a separate test of each picture, so one wrong glyph does
// not hide the result of the others.
class TellingGlyph8x16 : public testing::TestWithParam<GlyphRows> {};

TEST_P(TellingGlyph8x16, MatchesItsPicture) {
  // The expected side is parsed and drawn again rather than compared as raw text, so both sides
  // come out of the same Picture call and a mismatch is reported as two drawings in one format.
  EXPECT_EQ(Picture(Glyph(GetParam().code)), Picture(ParsePicture(GetParam().rows)));
}

// The sixteen strings of a glyph are adjacent literals that the compiler joins into one string of
// 16 * 8 = 128 characters. There is no separator inside it, so a row with a character too few or
// too many shifts all the pixels after it, and a stray comma would end the picture early. The
// first character of a row is column 0: "##......" is 0x03. The entries need not be in code order,
// but their names must differ, if only by case as in "De" and "de".
const GlyphRows TellingGlyphs[] = {
    {0x10, "RightTriangle",
     "........"
     "#......."
     "##......"
     "###....."
     "####...."
     "#####..."
     "######.."
     "#####..."
     "####...."
     "###....."
     "##......"
     "#......."
     "........"
     "........"
     "........"
     "........"},
    {0x11, "LeftTriangle",
     "........"
     "......#."
     ".....##."
     "....###."
     "...####."
     "..#####."
     ".######."
     "..#####."
     "...####."
     "....###."
     ".....##."
     "......#."
     "........"
     "........"
     "........"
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
     "##..##.."
     ".#####.."
     "....##.."
     "....##.."
     "##..##.."
     ".####..."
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
     "##...##."
     ".######."
     ".....##."
     ".....##."
     "##...##."
     ".#####.."
     "........"},
    {0x80, "A_Cyrillic",
     "........"
     "........"
     "...####."
     "..##.##."
     ".##..##."
     "##...##."
     "##...##."
     "#######."
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     "........"
     "........"
     "........"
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
     "##....##"
     "........"
     "........"},
    {0x86, "Zhe",
     "........"
     "........"
     "##.#.##."
     "##.#.##."
     ".#.#.#.."
     ".#.#.#.."
     ".#####.."
     ".#####.."
     ".#.#.#.."
     "##.#.##."
     "##.#.##."
     "##.#.##."
     "........"
     "........"
     "........"
     "........"},
    {0x89, "ShortI",
     "..###..."
     "..###..."
     "##...##."
     "##...##."
     "##..###."
     "##..###."
     "##.#.##."
     "###..##."
     "###..##."
     "##...##."
     "##...##."
     "##...##."
     "........"
     "........"
     "........"
     "........"},
    {0x8A, "Ka",
     "........"
     "........"
     "###..##."
     ".##..##."
     ".##.##.."
     ".##.##.."
     ".####..."
     ".####..."
     ".##.##.."
     ".##.##.."
     ".##..##."
     "###..##."
     "........"
     "........"
     "........"
     "........"},
    {0x8D, "En",
     "........"
     "........"
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     "#######."
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     "........"
     "........"
     "........"
     "........"},
    {0x92, "Te",
     "........"
     "........"
     ".######."
     ".#.##.#."
     "...##..."
     "...##..."
     "...##..."
     "...##..."
     "...##..."
     "...##..."
     "...##..."
     "..####.."
     "........"
     "........"
     "........"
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
     "......##"
     "........"
     "........"},
    {0x9F, "Ya",
     "........"
     "........"
     "..######"
     ".##..##."
     ".##..##."
     ".##..##."
     "..#####."
     "..#####."
     ".##..##."
     ".##..##."
     ".##..##."
     "###..###"
     "........"
     "........"
     "........"
     "........"},
    {0xA1, "be",
     "........"
     "......#."
     ".....##."
     "..####.."
     ".##....."
     ".##....."
     ".#####.."
     ".##..##."
     ".##..##."
     ".##..##."
     ".##..##."
     "..####.."
     "........"
     "........"
     "........"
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
     "##....##"
     "........"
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
     "##.##.##"
     ".######."
     "...##..."
     "...##..."
     "..####.."
     "........"},
    {0xEA, "hard",
     "........"
     "........"
     "........"
     "........"
     "........"
     "#####..."
     "#.##...."
     "..##...."
     "..#####."
     "..##..##"
     "..##..##"
     ".######."
     "........"
     "........"
     "........"
     "........"},
    {0xF0, "Yo",
     "..#.#..."
     "........"
     "#######."
     ".##..##."
     ".##...#."
     ".##.#..."
     ".####..."
     ".##.#..."
     ".##....."
     ".##...#."
     ".##..##."
     "#######."
     "........"
     "........"
     "........"
     "........"},
    {0xF1, "yo",
     "........"
     "........"
     "........"
     "..#.#..."
     "........"
     ".#####.."
     "##...##."
     "#######."
     "##......"
     "##......"
     "##...##."
     ".#####.."
     "........"
     "........"
     "........"
     "........"},
    {0xF5, "yi",
     "........"
     "........"
     "........"
     "..#.#..."
     "........"
     "..###..."
     "...##..."
     "...##..."
     "...##..."
     "...##..."
     "...##..."
     "..####.."
     "........"
     "........"
     "........"
     "........"},
    {0xF6, "ShortU",
     ".#...#.."
     "..###..."
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     "##...##."
     ".######."
     ".....##."
     ".....##."
     "##...##."
     ".#####.."
     "........"
     "........"
     "........"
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
     "##...##."
     ".######."
     ".....##."
     ".....##."
     "##...##."
     ".#####.."
     "........"},
    {0xFB, "SquareRoot",
     "........"
     "........"
     "....###."
     "....#..."
     "....#..."
     "....#..."
     "....#..."
     ".#..#..."
     ".##.#..."
     "..###..."
     "...##..."
     "....#..."
     "........"
     "........"
     "........"
     "........"},
    {0xFC, "Numero",
     "........"
     "........"
     "#...###."
     "#...#..."
     "##..#.#."
     "##..##.#"
     "###.##.#"
     "#.#.#.#."
     "#.###..."
     "#..##.##"
     "#..##..."
     "#...#.##"
     "........"
     "........"
     "........"
     "........"},
    {0xFD, "Currency",
     "........"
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
     "........"
     "........"},
    {0xFE, "SmallSquare",
     "........"
     "........"
     "........"
     "........"
     ".#####.."
     ".#####.."
     ".#####.."
     ".#####.."
     ".#####.."
     ".#####.."
     ".#####.."
     "........"
     "........"
     "........"
     "........"
     "........"},
    {0xB0, "LightShade",
     "...#...#"
     ".#...#.."
     "...#...#"
     ".#...#.."
     "...#...#"
     ".#...#.."
     "...#...#"
     ".#...#.."
     "...#...#"
     ".#...#.."
     "...#...#"
     ".#...#.."
     "...#...#"
     ".#...#.."
     "...#...#"
     ".#...#.."},
    {0xB1, "MediumShade",
     ".#.#.#.#"
     "#.#.#.#."
     ".#.#.#.#"
     "#.#.#.#."
     ".#.#.#.#"
     "#.#.#.#."
     ".#.#.#.#"
     "#.#.#.#."
     ".#.#.#.#"
     "#.#.#.#."
     ".#.#.#.#"
     "#.#.#.#."
     ".#.#.#.#"
     "#.#.#.#."
     ".#.#.#.#"
     "#.#.#.#."},
    {0xB2, "DarkShade",
     "##.###.#"
     ".###.###"
     "##.###.#"
     ".###.###"
     "##.###.#"
     ".###.###"
     "##.###.#"
     ".###.###"
     "##.###.#"
     ".###.###"
     "##.###.#"
     ".###.###"
     "##.###.#"
     ".###.###"
     "##.###.#"
     ".###.###"},
    {0xC9, "DoubleDownRight",
     "........"
     "........"
     "........"
     "........"
     "........"
     "..######"
     "..##...."
     "..##.###"
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."},
    {0xCE, "DoubleCross",
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."
     "####.###"
     "........"
     "####.###"
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."
     "..##.##."},
    {0xDB, "FullBlock",
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"},
    {0xDC, "LowerHalf",
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"},
    {0xDD, "LeftHalf",
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."
     "####...."},
    {0xDE, "RightHalf",
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"
     "....####"},
    {0xDF, "UpperHalf",
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "########"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"},
    {0x00, "Null",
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
     "........"
     "........"
     "........"
     "........"},
    {0x20, "Space",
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
     "........"
     "........"
     "........"
     "........"},
    {0xFF, "NoBreakSpace",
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
     "........"
     "........"
     "........"
     "........"},
};

// GoogleTest requires the names a generator returns to be unique within the suite and made of
// letters, digits and underscores; a duplicate stops the test program while it registers its
// tests.
INSTANTIATE_TEST_SUITE_P(Glyphs, TellingGlyph8x16, testing::ValuesIn(TellingGlyphs), CaseName());

TEST(Glyphs8x16, EveryEntryIsARowByte) {
  // 256 codes times 16 rows give 4096 entries, the last being entry 4095.
  for (int i = 0; i < 256 * 16; ++i) {
    // The range matters because the table is also copied into std::uint8_t below, where an entry
    // of 256 would silently become 0. ASSERT ends the test at the first bad entry, so a table that
    // is wrong throughout does not print thousands of failures.
    ASSERT_GE(Glyphs8x16[i], 0) << "entry " << i;
    ASSERT_LE(Glyphs8x16[i], 255) << "entry " << i;
  }
}

TEST(Glyphs8x16, EveryCodeButTheBlanksHasInk) {
  for (int code = 0; code < 256; ++code) {
    // These three codes must be empty, which their all-dot pictures in TellingGlyphs check. A new
    // glyph that is blank on purpose has to be added here as well.
    if (code == 0x00 || code == 0x20 || code == 0xFF) continue;
    EXPECT_NE(InkRows(code), 0u) << "code 0x" << std::hex << code << " is empty";
  }
}

// A renderer or a table that took bit 7 for the leftmost pixel would turn ► to the left.
TEST(Glyphs8x16, RightTrianglePointsRight) {
  // GlyphRow and Lit work on a GlyphTable over bytes, so the set is copied into 8-bit storage
  // first. The vector is declared before the table and must not be resized while the table is in
  // use, because that could move the data its pointer refers to.
  std::vector<std::uint8_t> bytes(Glyphs8x16.begin(), Glyphs8x16.end());
  const GlyphTable table{16, bytes.data()};
  // Row 1 of the picture is "#.......", so only bit 0 is set; with bit 7 as the leftmost pixel the
  // value would be 0x80. Row 6 is "######..", bits 0 to 5, hence 0x3F rather than 0xFC.
  EXPECT_EQ(GlyphRow(table, 0x10, 1), 0x01);
  EXPECT_EQ(GlyphRow(table, 0x10, 6), 0x3F);
  // The arguments are column, then row. Column 0 of row 1 is the lit upper left corner; with the
  // two swapped, column 1 of row 0 would be read, which is dark.
  EXPECT_TRUE(Lit(table, 0x10, 0, 1));
  EXPECT_FALSE(Lit(table, 0x10, 7, 6));
  // The mirror maps column x to 6 - x, not 7 - x, since both triangles leave column 7 empty. On
  // row 6, columns 0 to 5 of the right triangle become columns 1 to 6 of the left one, so column 6
  // is lit and column 0 is dark.
  EXPECT_TRUE(Lit(table, 0x11, 6, 6)) << "◄ is ► mirrored";
  EXPECT_FALSE(Lit(table, 0x11, 0, 6));
}

class LookAlike8x16 : public testing::TestWithParam<LookAlike> {};

TEST_P(LookAlike8x16, SharesTheLatinGlyph) {
  // Whole glyphs are compared, so redrawing a Latin letter means making the same change to its
  // Cyrillic twin. Hex on both sides makes a failure show the row values.
  EXPECT_EQ(Hex(Glyph(GetParam().cyrillic)), Hex(Glyph(GetParam().latin)));
}

INSTANTIATE_TEST_SUITE_P(Pairs, LookAlike8x16, testing::ValuesIn(LookAlikes), CaseName());

TEST(Glyphs8x16, AKaTeHaveShapesOfTheirOwn) {
  // One differing row is enough to pass. These checks catch a Latin shape pasted over the Cyrillic
  // letter, or the reverse, which the grid rules would accept because both fit the same rows.
  EXPECT_NE(Glyph(0x80), Glyph('A'));
  EXPECT_NE(Glyph(0x8A), Glyph('K'));
  EXPECT_NE(Glyph(0x92), Glyph('T'));
}

TEST(Glyphs8x16, GClosesItsBowlAboveTheBaseline) {
  // 0x3E is columns 1 to 5, the closed bottom of the bowl, and 0x30 is columns 4 and 5, the stem
  // alone. Most small letters end their body on row 11, so a g drawn to that pattern would fail
  // here.
  EXPECT_EQ(Row(0x67, 10), 0x3E) << "the bowl's bottom is row 10";
  EXPECT_EQ(Row(0x67, 11), 0x30) << "row 11 holds only the stem";
  // With the picture of 0x79 fixed above, this equality fixes 0xE3 to the byte too, and 0xE3 is in
  // turn the base of the accented 0xF7 below.
  EXPECT_EQ(Glyph(0x79), Glyph(0xE3)) << "y and у are one glyph";
}

// Accented letters are their base letter's body with the accent above it.
struct Accented {
  int code, base;
  int bodyFirst, bodyLast;  // the base letter's rows that stay
  int accentRow;            // the accent's two rows from here on
  // Row values for accentRow and the row after it. For two dots the second value is 0x00, the gap
  // between the dots and the letter; a breve uses both rows, such as 0x22 over 0x1C.
  int accent0, accent1;
  const char* name;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Accented. Without it a failing case would be printed as a dump of raw bytes.
void PrintTo(const Accented& a, std::ostream* os) { *os << a.name; }

class Accented8x16 : public testing::TestWithParam<Accented> {};

TEST_P(Accented8x16, IsTheBaseLetterWithTheAccentAbove) {
  const Accented& a = GetParam();
  for (int r = 0; r < 16; ++r) {
    // Starting from 0 makes the test cover all 16 rows: whatever lies outside the body and the
    // accent must be blank. This is how 0xF5 is shown to lose the dot of 'i': its body range
    // starts at row 5, so the base's rows 2 and 3 are not copied, row 2 must be empty and row 3
    // must hold 0x14.
    int expected = 0;
    if (r >= a.bodyFirst && r <= a.bodyLast) expected = Row(a.base, r);
    // The accent is applied after the body and would win if the two overlapped. In the present
    // cases they do not: accents take rows 0 and 1 above a body from row 2, or rows 3 and 4 above
    // a body from row 5.
    if (r == a.accentRow) expected = a.accent0;
    if (r == a.accentRow + 1) expected = a.accent1;
    EXPECT_EQ(Row(a.code, r), expected) << "row " << r;
  }
}

// 0x14 lights columns 2 and 4, 0x1C columns 2 to 4, and 0x22 columns 1 and 5. The body runs to row
// 11 except for 0xF7, whose base has a tail, so its range goes on to row 14. Several bases are
// Latin letters, so a change to 'E', 'I', 'e' or 'i' must be carried over to the accented Cyrillic
// letter.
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
  // The cast keeps bytes from 0x80 up positive where char is signed: 0xA1 stays 161 instead of
  // becoming -95, which would not be a valid code. The loop stops at the terminating zero, so code
  // 0 cannot be passed this way.
  for (const char* p = text; *p; ++p) codes.push_back(static_cast<unsigned char>(*p));
  return codes;
}

void PrintTo(const GridRule& g, std::ostream* os) { *os << g.name; }

class Grid8x16 : public testing::TestWithParam<GridRule> {};

TEST_P(Grid8x16, GlyphsSitOnTheirRows) {
  for (int code : GetParam().codes) {
    const unsigned ink = InkRows(code);
    // The part of the ink outside the allowed rows must be empty. A blank glyph passes this check,
    // so it takes the next one to reject it.
    EXPECT_EQ(ink & ~GetParam().allowed, 0u) << "code 0x" << std::hex << code << " strays";
    // Comparing with the whole mask demands all the required rows, where a test for non-zero would
    // accept any one of them. For Rows(2, 2) | Rows(11, 11), which is 0x0804, a letter that starts
    // on row 3 yields 0x0800 and fails.
    EXPECT_EQ(ink & GetParam().required, GetParam().required)
        << "code 0x" << std::hex << code << " falls short";
  }
}

// Letters that break their group's pattern are left out of it and placed elsewhere. 'Q' has its
// own rule for a tail on rows 12 and 13; 0x84, 0x96 and 0x99 have feet there; 0x94 starts on row
// 1; and 0x89 is checked by Accented8x16. The descenders may start as high as row 3 because the
// breve of 0xF7 lies there. A code moved between groups must satisfy both masks of its new group.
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
    // Needed beside the next check, which a letter with no dot at all would pass, since two blank
    // rows are equal.
    EXPECT_NE(Row(code, 2), 0);
    EXPECT_EQ(Row(code, 2), Row(code, 3));
    EXPECT_EQ(Row(code, 4), 0) << "a blank row under the dot of " << char(code);
  }
  // Masking with rows 12 to 15 ignores the dot and the upper stem. The result must be 0x7000, so
  // rows 12, 13 and 14 all have ink and row 15 has none.
  EXPECT_EQ(InkRows('j') & Rows(12, 15), Rows(12, 14)) << "j descends to row 14";
}

TEST(Glyphs8x16, RowFifteenIsBlankExceptInFullCellGlyphs) {
  for (int code = 0; code < 256; ++code) {
    // Glyphs that join the cell below are exempt here, and the loop after this one checks the
    // other side of the rule.
    if (FillsToBottom(code)) continue;
    EXPECT_EQ(Row(code, 15), 0) << "code 0x" << std::hex << code;
  }
  // Without this loop a block or line cut off at row 14 would go unnoticed, as the first loop
  // skips it. The two loops together also tie down FillsToBottom: it has to accept these eleven
  // codes, or their ink on row 15 would fail above. The upper half block 0xDF is not listed
  // because it ends on row 6.
  for (int code : {0x08, 0x0A, 0xB0, 0xB1, 0xB2, 0xB3, 0xBA, 0xDB, 0xDC, 0xDD, 0xDE})
    EXPECT_NE(Row(code, 15), 0) << "code 0x" << std::hex << code << " reaches the bottom";
}

TEST(Glyphs8x16, LettersAndDigitsLeaveColumnSevenClear) {
  // The accessor itself is passed, so the shared rule can fetch whichever letters it needs from
  // this set. Column 7 is the gap between neighbouring letters, yet some pictures do use it, such
  // as 0x84, whose row 11 is lit from edge to edge.
  ExpectColumnSevenClearButInWideLetters(Glyph);
}

TEST(Glyphs8x16, UpperAndLowerHalfBlocksCoverEachRowOnce) {
  for (int r = 0; r < 16; ++r) {
    // An exclusive or of 0xFF means that each pixel of the row is lit in exactly one of the two
    // blocks. The split is uneven: the upper block has the 7 rows 0 to 6, the lower one the 9 rows
    // 7 to 15.
    EXPECT_EQ(Row(0xDF, r) ^ Row(0xDC, r), 0xFF) << "row " << r;
    EXPECT_EQ(Row(0xDF, r) & Row(0xDC, r), 0x00) << "row " << r;
  }
}

// ─ side by side is one line on row 7; │ stacked is one line in columns 3-4.
TEST(BoxDrawing8x16, LinesRunUnbrokenAcrossCells) {
  // The full 0xFF reaches both column 0 and column 7, which is what lets neighbouring cells
  // connect. Requiring 0x00 elsewhere rules out stray pixels.
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Row(0xC4, r), r == 7 ? 0xFF : 0x00) << "─ row " << r;
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Row(0xB3, r), 0x18) << "│ row " << r;
  for (int r = 0; r < 16; ++r) {
    // The two strokes lie on rows 5 and 7, with row 6 as the gap between them.
    EXPECT_EQ(Row(0xCD, r), r == 5 || r == 7 ? 0xFF : 0x00) << "═ row " << r;
    // 0x6C is columns 2, 3, 5 and 6: two strokes two pixels wide with column 4 dark between them.
    EXPECT_EQ(Row(0xBA, r), 0x6C) << "║ row " << r;
  }
}

TEST(BoxDrawing8x16, DoubleCrossJoinsDoubleLinesOnAllFourSides) {
  // Cells touch at opposite edges, so the cross's top row is compared with the bottom row of the
  // line above it, and its bottom row with the top row of the line below.
  EXPECT_EQ(Row(0xCE, 0), Row(0xBA, 15)) << "║ above";
  EXPECT_EQ(Row(0xCE, 15), Row(0xBA, 0)) << "║ below";
  // The left neighbour touches the cross with its column 7, and the cross meets it with column 0.
  // Both must be lit on rows 5 and 7 alone; a stroke moved by one row in either glyph would show
  // as a step.
  EXPECT_EQ(ColumnMask(Glyph(0xCE), 0), ColumnMask(Glyph(0xCD), 7)) << "═ on the left";
  EXPECT_EQ(ColumnMask(Glyph(0xCE), 7), ColumnMask(Glyph(0xCD), 0)) << "═ on the right";
}

class BoxJoin8x16 : public testing::TestWithParam<BoxGlyph> {};

// Each edge shows exactly the strokes that leave the cell there, in the positions every other
// box glyph uses, so any two glyphs whose strokes meet join without a gap or a step.
TEST_P(BoxJoin8x16, StrokesMeetTheNeighboursAtTheEdges) {
  // The parameter states which strokes should leave the cell, and the glyph is what was drawn. A
  // box glyph that is redrawn has to keep its edge pixels, while its middle is not what this rule
  // is about.
  ExpectStrokesMeetTheEdges(GetParam(), Glyph(GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Glyphs, BoxJoin8x16, testing::ValuesIn(BoxGlyphs), CaseName());

}  // namespace

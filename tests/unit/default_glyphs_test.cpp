// The graphics screen's built-in glyph tables: which shapes they share with the system's sets, how
// the 14-row table comes from the 16-row one, and that box drawing still joins up.
#include "glyphs/default_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "glyphs/glyph_sets.h"

namespace {

using Glyph = std::vector<int>;

template <typename T, std::size_t N>
Glyph GlyphOf(const std::array<T, N>& table, int code) {
  const int h = static_cast<int>(N / 256);
  return Glyph(table.begin() + code * h, table.begin() + (code + 1) * h);
}

std::string Hex(int code) {
  std::ostringstream out;
  out << "0x" << std::hex << std::uppercase << code;
  return out.str();
}

std::string Codes(const std::vector<int>& codes) {
  std::string text;
  for (int code : codes) text += Hex(code) + " ";
  return text.empty() ? "none" : text;
}

// The PC shapes that are the system's own shapes as well; every other code is drawn differently.
std::set<int> SharedWith8x16Set() {
  std::set<int> codes;
  for (int code = 0x00; code <= 0x7F; ++code) codes.insert(code);
  for (int code : {0x10, 0x11, 0x67, 0x79}) codes.erase(code);
  for (int code = 0xB0; code <= 0xDF; ++code) codes.insert(code);
  for (int code : {0xF8, 0xF9, 0xFA, 0xFE, 0xFF}) codes.insert(code);
  return codes;
}

const std::set<int> kSharedWith8x8Set = {0x00, 0x01, 0x04, 0x13, 0x1D, 0x20, 0x23, 0x42, 0x4E, 0x50,
                                         0x5C, 0x5F, 0x60, 0x78, 0x7C, 0x7D, 0xB0, 0xB1, 0xB2, 0xC4,
                                         0xCD, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFE, 0xFF};

template <std::size_t N, std::size_t M>
void ExpectSameExactlyAt(const std::array<std::uint8_t, N>& defaults,
                         const std::array<std::int32_t, M>& set, const std::set<int>& shared) {
  std::vector<int> differing, equal;
  for (int code = 0; code < 256; ++code) {
    const bool same = GlyphOf(defaults, code) == GlyphOf(set, code);
    if (shared.count(code) && !same) differing.push_back(code);
    if (!shared.count(code) && same) equal.push_back(code);
  }
  EXPECT_TRUE(differing.empty()) << "shared codes that differ from the set: " << Codes(differing);
  EXPECT_TRUE(equal.empty()) << "own codes that copy the set: " << Codes(equal);
}

TEST(DefaultGlyphsRelation, The8x16TableIsTheSetExactlyAtTheSharedCodes) {
  ExpectSameExactlyAt(DefaultGlyphs8x16, Glyphs8x16, SharedWith8x16Set());
}

TEST(DefaultGlyphsRelation, The8x8TableIsTheSetExactlyAtTheSharedCodes) {
  ExpectSameExactlyAt(DefaultGlyphs8x8, Glyphs8x8, kSharedWith8x8Set);
}

// The 14-row defaults are fitted the way the system's 14-row set is, so where the 16-row shapes
// agree the 14-row ones agree too.
TEST(DefaultGlyphsRelation, The8x14TableIsTheSetWhereThe8x16TablesAgree) {
  std::vector<int> differing;
  for (int code : SharedWith8x16Set())
    if (GlyphOf(DefaultGlyphs8x14, code) != GlyphOf(Glyphs8x14, code)) differing.push_back(code);
  EXPECT_TRUE(differing.empty()) << Codes(differing);
}

// Glyphs meant to fill the cell to its bottom edge: the inverse glyphs, shades, box drawing,
// blocks and the top half of the integral, which joins the bottom half in the cell below.
bool FillsToTheBottomEdge(int code) {
  return code == 0x08 || code == 0x0A || (code >= 0xB0 && code <= 0xDF) || code == 0xF4;
}

// The codes other than the full-cell glyphs that have ink on the last row of the table.
template <typename T, std::size_t N>
std::vector<int> ReachingTheLastRow(const std::array<T, N>& table) {
  const int lastRow = static_cast<int>(N / 256) - 1;
  std::vector<int> reaching;
  for (int code = 0; code < 256; ++code)
    if (!FillsToTheBottomEdge(code) && GlyphOf(table, code)[lastRow]) reaching.push_back(code);
  return reaching;
}

// Descender letters and the glyphs with ink below row 12, which the 14-row cell shortens.
const std::set<int> kShortenedIn14Rows = {0x24, 0x51, 0x5F, 0x67, 0x6A, 0x70, 0x71,
                                          0x79, 0x80, 0x87, 0x98, 0x9F, 0xE6, 0xF5};

TEST(DefaultGlyphs8x14, EveryOtherGlyphIsThe16RowGlyphWithoutItsLastTwoRows) {
  std::vector<int> differing;
  for (int code = 0; code < 256; ++code) {
    if (kShortenedIn14Rows.count(code)) continue;
    Glyph tall = GlyphOf(DefaultGlyphs8x16, code);
    tall.resize(14);
    if (GlyphOf(DefaultGlyphs8x14, code) != tall) differing.push_back(code);
  }
  EXPECT_TRUE(differing.empty()) << Codes(differing);
}

TEST(DefaultGlyphs8x14, DroppingTheLastRowsLosesNoInk) {
  std::vector<int> losing;
  for (int code = 0; code < 256; ++code) {
    if (kShortenedIn14Rows.count(code) || FillsToTheBottomEdge(code)) continue;
    const Glyph tall = GlyphOf(DefaultGlyphs8x16, code);
    if (tall[13] || tall[14] || tall[15]) losing.push_back(code);
  }
  EXPECT_TRUE(losing.empty()) << "glyphs with ink below row 12 that are not shortened: "
                              << Codes(losing);
}

TEST(DefaultGlyphs8x14, OnlyFullCellGlyphsReachTheLastRow) {
  const std::vector<int> reaching = ReachingTheLastRow(DefaultGlyphs8x14);
  EXPECT_TRUE(reaching.empty()) << Codes(reaching);
}

// A shortened descender must still go below the baseline, on row 12.
TEST(DefaultGlyphs8x14, OwnDescendersEndOnRow12) {
  for (int code : {0x67, 0x79, 0x80, 0x87, 0x98, 0x9F, 0xE6}) {
    const Glyph glyph = GlyphOf(DefaultGlyphs8x14, code);
    EXPECT_NE(glyph[12], 0) << Hex(code);
    EXPECT_EQ(glyph[13], 0) << Hex(code);
  }
}

TEST(DefaultGlyphs8x16, OnlyFullCellGlyphsReachTheLastRow) {
  const std::vector<int> reaching = ReachingTheLastRow(DefaultGlyphs8x16);
  EXPECT_TRUE(reaching.empty()) << Codes(reaching);
}

// The shapes where the PC differs from the system's set in the lower half.
TEST(DefaultGlyphs8x16, TrianglesHaveASevenPixelMiddleRow) {
  const Glyph right = GlyphOf(DefaultGlyphs8x16, 0x10);
  const Glyph left = GlyphOf(DefaultGlyphs8x16, 0x11);
  EXPECT_EQ(right[1], 0x01) << "the wide end is on the left, column 0";
  EXPECT_EQ(right[6], 0x7F);
  EXPECT_EQ(left[6], 0x7F);
  for (int r = 1; r <= 11; ++r) {
    EXPECT_EQ(right[r], right[12 - r]) << "row " << r;
    EXPECT_EQ(left[r], left[12 - r]) << "row " << r;
  }
}

TEST(DefaultGlyphs8x16, GClosesItsBowlOnTheBaselineRow) {
  const Glyph g = GlyphOf(DefaultGlyphs8x16, 0x67);
  EXPECT_EQ(g[10] & 0x03, 0x03) << "the bowl's left side still stands on row 10";
  EXPECT_EQ(g[11] & 0x01, 0) << "and rounds off on row 11";
  EXPECT_NE(g[14], 0) << "the tail reaches row 14";
}

// An accented letter is its plain letter with the accent added: the letter's rows are the same.
struct AccentedLetter {
  int code, plain, firstRow16, lastRow16;
};
constexpr AccentedLetter kAccented[] = {
    {0x80, 'C', 2, 11}, {0x81, 'u', 5, 11}, {0x82, 'e', 5, 11}, {0x83, 'a', 5, 11},
    {0x84, 'a', 5, 11}, {0x85, 'a', 5, 11}, {0x86, 'a', 5, 11}, {0x87, 'c', 5, 11},
    {0x88, 'e', 5, 11}, {0x89, 'e', 5, 11}, {0x8A, 'e', 5, 11}, {0x8B, 'i', 5, 11},
    {0x8C, 'i', 5, 11}, {0x8D, 'i', 5, 11}, {0x8E, 'A', 2, 11}, {0x93, 'o', 5, 11},
    {0x94, 'o', 5, 11}, {0x95, 'o', 5, 11}, {0x96, 'u', 5, 11}, {0x97, 'u', 5, 11},
    {0x98, 'y', 5, 14}, {0x99, 'O', 2, 11}, {0x9A, 'U', 2, 11}, {0xA0, 'a', 5, 11},
    {0xA1, 'i', 5, 11}, {0xA2, 'o', 5, 11}, {0xA3, 'u', 5, 11}, {0xA4, 'n', 5, 11},
};

TEST(DefaultGlyphs8x16, AccentedLettersKeepThePlainLetter) {
  for (const AccentedLetter& letter : kAccented)
    for (int r = letter.firstRow16; r <= letter.lastRow16; ++r)
      EXPECT_EQ(DefaultGlyphs8x16[letter.code * 16 + r], DefaultGlyphs8x16[letter.plain * 16 + r])
          << Hex(letter.code) << " row " << r;
}

// In the 8x8 cell the lower-case accents sit on rows 0-1 above the letter's rows 2-7; c cedilla
// is left out, its c is one row shorter to make room for the cedilla.
TEST(DefaultGlyphs8x8, AccentedLowerCaseLettersKeepThePlainLetter) {
  for (const AccentedLetter& letter : kAccented) {
    if (letter.firstRow16 != 5 || letter.code == 0x87) continue;
    for (int r = 2; r < 8; ++r)
      EXPECT_EQ(DefaultGlyphs8x8[letter.code * 8 + r], DefaultGlyphs8x8[letter.plain * 8 + r])
          << Hex(letter.code) << " row " << r;
  }
}

// ---- Properties of all three tables ----

struct TableCase {
  const char* name;
  int height;
  const std::uint8_t* rows;
  // Where box-drawing strokes cross a cell edge: the columns of a vertical as a row byte, the
  // rows of a horizontal as a mask (bit r for row r).
  std::uint8_t singleVertical, doubleVertical;
  std::uint32_t singleHorizontal, doubleHorizontal;
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

constexpr std::uint32_t Rows(std::initializer_list<int> rows) {
  std::uint32_t bits = 0;
  for (int r : rows) bits |= 1u << r;
  return bits;
}

const TableCase kTables[] = {
    {"8x8", 8, DefaultGlyphs8x8.data(), 0x18, 0x6C, Rows({4}), Rows({2, 4})},
    {"8x14", 14, DefaultGlyphs8x14.data(), 0x18, 0x6C, Rows({7}), Rows({5, 7})},
    {"8x16", 16, DefaultGlyphs8x16.data(), 0x18, 0x6C, Rows({7}), Rows({5, 7})},
};

class DefaultTable : public testing::TestWithParam<TableCase> {
 protected:
  int Row(int code, int r) const { return GetParam().rows[code * GetParam().height + r]; }
  // The pixels of column x, top row first, as a bit mask.
  std::uint32_t Column(int code, int x) const {
    std::uint32_t bits = 0;
    for (int r = 0; r < GetParam().height; ++r)
      if ((Row(code, r) >> x) & 1) bits |= 1u << r;
    return bits;
  }
};

TEST_P(DefaultTable, BlankCodesAreBlank) {
  for (int code : {0x00, 0x20, 0xFF})
    for (int r = 0; r < GetParam().height; ++r)
      EXPECT_EQ(Row(code, r), 0) << Hex(code) << " row " << r;
}

TEST_P(DefaultTable, EveryOtherCodeShowsSomething) {
  std::vector<int> empty;
  for (int code = 0; code < 256; ++code) {
    if (code == 0x00 || code == 0x20 || code == 0xFF) continue;
    bool ink = false;
    for (int r = 0; r < GetParam().height; ++r) ink = ink || Row(code, r);
    if (!ink) empty.push_back(code);
  }
  EXPECT_TRUE(empty.empty()) << Codes(empty);
}

// Arms of each box-drawing code: 0 none, 1 single, 2 double; up, down, left, right.
struct Arms {
  int code, up, down, left, right;
};
constexpr Arms kBoxArms[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
    {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
    {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
    {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
    {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
    {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
    {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
    {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
    {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

// A stroke that goes on into the next cell meets that cell's edge in exactly the pixels of the
// line it continues, so ─ ═ │ ║ and every junction join without gaps or steps.
TEST_P(DefaultTable, BoxDrawingMeetsTheNeighbouringCellsEdges) {
  const TableCase& table = GetParam();
  const int bottom = table.height - 1;
  const std::uint8_t vertical[] = {0, table.singleVertical, table.doubleVertical};
  const std::uint32_t horizontal[] = {0, table.singleHorizontal, table.doubleHorizontal};
  for (const Arms& box : kBoxArms) {
    SCOPED_TRACE(Hex(box.code));
    EXPECT_EQ(Row(box.code, 0), vertical[box.up]) << "top edge";
    EXPECT_EQ(Row(box.code, bottom), vertical[box.down]) << "bottom edge";
    EXPECT_EQ(Column(box.code, 0), horizontal[box.left]) << "left edge";
    EXPECT_EQ(Column(box.code, 7), horizontal[box.right]) << "right edge";
  }
}

TEST_P(DefaultTable, BlocksFillTheirPartOfTheCell) {
  const TableCase& table = GetParam();
  for (int r = 0; r < table.height; ++r) {
    EXPECT_EQ(Row(0xDB, r), 0xFF) << "row " << r;
    EXPECT_EQ(Row(0xDD, r), 0x0F) << "row " << r;
    EXPECT_EQ(Row(0xDE, r), 0xF0) << "row " << r;
    EXPECT_EQ(Row(0xDC, r) ^ Row(0xDF, r), 0xFF) << "the lower and upper halves share row " << r;
  }
  EXPECT_EQ(Row(0xDF, 0), 0xFF);
  EXPECT_EQ(Row(0xDC, table.height - 1), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(AllHeights, DefaultTable, testing::ValuesIn(kTables),
                         [](const testing::TestParamInfo<TableCase>& info) {
                           return std::string("Cell") + std::to_string(info.param.height);
                         });

}  // namespace

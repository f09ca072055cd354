// What the 8x16 and 8x14 sets share, written out for their tests: the look-alike pairs, the
// wide letters, the box-drawing strokes of every box glyph, and row access on either set.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "glyphs/glyph_table.h"

// Row r of code n of a set stored as 32-bit entries, h rows a glyph.
template <std::size_t N>
int SetRow(const std::array<std::int32_t, N>& set, int code, int row) {
  constexpr int h = int(N / 256);
  return set[code * h + row];
}

template <std::size_t N>
std::vector<int> SetGlyph(const std::array<std::int32_t, N>& set, int code) {
  constexpr int h = int(N / 256);
  return std::vector<int>(set.begin() + code * h, set.begin() + code * h + h);
}

// Pixel (x, row) of code n is lit exactly when bit x of its row byte is set; x = 0 is leftmost.
inline bool Lit(const GlyphTable& table, int code, int x, int row) {
  return (GlyphRow(table, code, row) >> (x & 7)) & 1;
}

inline std::string Hex(const std::vector<int>& rows) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (int v : rows) {
    if (!s.empty()) s += ' ';
    s += v >= 0 && v < 256 ? std::string{digits[v >> 4], digits[v & 15]} : "??";
  }
  return s;
}

// A glyph's rows as a picture: a word of 8 cells a row, '#' lit and '.' not, the leftmost pixel
// (bit 0) first, as the glyph art draws it.
inline std::string Picture(const std::vector<int>& rows) {
  std::string s;
  for (int v : rows) {
    if (!s.empty()) s += ' ';
    for (int k = 0; k < 8; ++k) s += (v >> k) & 1 ? '#' : '.';
  }
  return s;
}

// The rows of a picture written as Picture writes it; the spaces between rows may be left out.
inline std::vector<int> ParsePicture(const char* text) {
  std::vector<int> rows;
  int row = 0, cells = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ') continue;
    if (*p == '#') row |= 1 << cells;
    if (++cells == 8) {
      rows.push_back(row);
      row = cells = 0;
    }
  }
  return rows;
}

// A glyph written out to the pixel: its code, a name for the test, its rows as a picture.
struct GlyphRows {
  int code;
  const char* name;
  const char* rows;
};

inline void PrintTo(const GlyphRows& g, std::ostream* os) { *os << g.name; }

struct LookAlike {
  int cyrillic;
  int latin;
  const char* name;
};
inline constexpr LookAlike LookAlikes[] = {
    {0x87, '3', "Ze_3"}, {0x82, 'B', "Ve_B"}, {0x91, 'C', "Es_C"}, {0x85, 'E', "Ie_E"},
    {0x8D, 'H', "En_H"}, {0x8C, 'M', "Em_M"}, {0x8E, 'O', "O_O"},  {0x90, 'P', "Er_P"},
    {0x95, 'X', "Ha_X"}, {0xA0, 'a', "a_a"},  {0xE1, 'c', "es_c"}, {0xA5, 'e', "ie_e"},
    {0xAE, 'o', "o_o"},  {0xE0, 'p', "er_p"}, {0xE5, 'x', "ha_x"}, {0xE3, 'y', "u_y"},
};

inline void PrintTo(const LookAlike& p, std::ostream* os) { *os << p.name; }

// Д Ф Ш Щ Ы Ю Я д ф щ ъ ю: the letters that may reach column 7.
inline constexpr int WideLetters[] = {0x84, 0x94, 0x98, 0x99, 0x9B, 0x9E,
                                      0x9F, 0xA4, 0xE4, 0xE9, 0xEA, 0xEE};

inline bool IsWideLetter(int code) {
  for (int w : WideLetters)
    if (w == code) return true;
  return false;
}

// Letters and digits: ASCII letters and digits, the Cyrillic letters and 0xF0-0xF7.
inline bool IsLetterOrDigit(int code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z') || (code >= 0x80 && code <= 0xAF) ||
         (code >= 0xE0 && code <= 0xF7);
}

// Inverse, shade, box-drawing and block glyphs: the only ones lit to the bottom of the cell.
inline bool FillsToBottom(int code) {
  return code == 0x08 || code == 0x0A || (code >= 0xB0 && code <= 0xDF);
}

enum Stroke { None = 0, Single = 1, Double = 2 };

// Where each box glyph's strokes leave the cell: up, down, left, right.
struct BoxGlyph {
  int code;
  const char* name;
  Stroke up, down, left, right;
};
inline constexpr BoxGlyph BoxGlyphs[] = {
    {0xB3, "Vertical", Single, Single, None, None},
    {0xB4, "VerticalLeft", Single, Single, Single, None},
    {0xB5, "VerticalDoubleLeft", Single, Single, Double, None},
    {0xB6, "DoubleVerticalLeft", Double, Double, Single, None},
    {0xB7, "DownDoubleLeft", None, Double, Single, None},
    {0xB8, "DownDoubleLeftSingle", None, Single, Double, None},
    {0xB9, "DoubleVerticalDoubleLeft", Double, Double, Double, None},
    {0xBA, "DoubleVertical", Double, Double, None, None},
    {0xBB, "DoubleDownLeft", None, Double, Double, None},
    {0xBC, "DoubleUpLeft", Double, None, Double, None},
    {0xBD, "UpDoubleLeft", Double, None, Single, None},
    {0xBE, "UpLeftDouble", Single, None, Double, None},
    {0xBF, "DownLeft", None, Single, Single, None},
    {0xC0, "UpRight", Single, None, None, Single},
    {0xC1, "UpHorizontal", Single, None, Single, Single},
    {0xC2, "DownHorizontal", None, Single, Single, Single},
    {0xC3, "VerticalRight", Single, Single, None, Single},
    {0xC4, "Horizontal", None, None, Single, Single},
    {0xC5, "Cross", Single, Single, Single, Single},
    {0xC6, "VerticalDoubleRight", Single, Single, None, Double},
    {0xC7, "DoubleVerticalRight", Double, Double, None, Single},
    {0xC8, "DoubleUpRight", Double, None, None, Double},
    {0xC9, "DoubleDownRight", None, Double, None, Double},
    {0xCA, "DoubleUpHorizontal", Double, None, Double, Double},
    {0xCB, "DoubleDownHorizontal", None, Double, Double, Double},
    {0xCC, "DoubleVerticalDoubleRight", Double, Double, None, Double},
    {0xCD, "DoubleHorizontal", None, None, Double, Double},
    {0xCE, "DoubleCross", Double, Double, Double, Double},
    {0xCF, "UpDoubleHorizontal", Single, None, Double, Double},
    {0xD0, "DoubleUpHorizontalSingle", Double, None, Single, Single},
    {0xD1, "DownDoubleHorizontal", None, Single, Double, Double},
    {0xD2, "DoubleDownHorizontalSingle", None, Double, Single, Single},
    {0xD3, "DoubleUpRightSingle", Double, None, None, Single},
    {0xD4, "UpRightDouble", Single, None, None, Double},
    {0xD5, "DownRightDouble", None, Single, None, Double},
    {0xD6, "DoubleDownRightSingle", None, Double, None, Single},
    {0xD7, "DoubleVerticalHorizontal", Double, Double, Single, Single},
    {0xD8, "VerticalDoubleHorizontal", Single, Single, Double, Double},
    {0xD9, "UpLeft", Single, None, Single, None},
    {0xDA, "DownRight", None, Single, None, Single},
};

inline void PrintTo(const BoxGlyph& b, std::ostream* os) { *os << b.name; }

// The row byte a vertical stroke leaves at the top or bottom edge.
inline int VerticalEdge(Stroke s) { return s == Single ? 0x18 : s == Double ? 0x6C : 0x00; }

// The rows a horizontal stroke lights at the left or right edge, as a bit mask of rows.
inline unsigned HorizontalEdge(Stroke s) {
  return s == Single ? 1u << 7 : s == Double ? (1u << 5) | (1u << 7) : 0u;
}

// The rows in which column x of a glyph is lit, as a bit mask of rows.
inline unsigned ColumnMask(const std::vector<int>& rows, int x) {
  unsigned mask = 0;
  for (std::size_t r = 0; r < rows.size(); ++r)
    if ((rows[r] >> x) & 1) mask |= 1u << r;
  return mask;
}

// True when every lit pixel is joined (through lit neighbours, side by side or above and
// below) to a pixel on the cell's edge: no stroke of a box glyph stops short inside the cell.
inline bool EveryStrokeReachesAnEdge(const std::vector<int>& rows) {
  const int h = int(rows.size());
  std::vector<int> reached(h, 0);
  std::vector<std::pair<int, int>> todo;
  auto lit = [&](int x, int r) {
    return x >= 0 && x < 8 && r >= 0 && r < h && ((rows[r] >> x) & 1);
  };
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < 8; ++x)
      if (lit(x, r) && (x == 0 || x == 7 || r == 0 || r == h - 1)) {
        reached[r] |= 1 << x;
        todo.push_back({x, r});
      }
  while (!todo.empty()) {
    auto [x, r] = todo.back();
    todo.pop_back();
    const int next[4][2] = {{x - 1, r}, {x + 1, r}, {x, r - 1}, {x, r + 1}};
    for (auto& n : next)
      if (lit(n[0], n[1]) && !((reached[n[1]] >> n[0]) & 1)) {
        reached[n[1]] |= 1 << n[0];
        todo.push_back({n[0], n[1]});
      }
  }
  return reached == rows;
}

// Letters and digits of the set that `glyph` reads leave column 7 clear, so that neighbours keep
// a gap; each wide letter reaches it.
inline void ExpectColumnSevenClearButInWideLetters(std::vector<int> (*glyph)(int code)) {
  for (int code = 0; code < 256; ++code) {
    if (!IsLetterOrDigit(code)) continue;
    const unsigned column7 = ColumnMask(glyph(code), 7);
    if (IsWideLetter(code))
      EXPECT_NE(column7, 0u) << "wide letter 0x" << std::hex << code << " reaches column 7";
    else
      EXPECT_EQ(column7, 0u) << "code 0x" << std::hex << code;
  }
}

// Each edge of the box glyph g shows exactly the strokes that leave the cell there, in the
// positions every other box glyph uses, and no stroke stops short inside the cell.
inline void ExpectStrokesMeetTheEdges(const BoxGlyph& b, const std::vector<int>& g) {
  EXPECT_EQ(g.front(), VerticalEdge(b.up)) << "top edge";
  EXPECT_EQ(g.back(), VerticalEdge(b.down)) << "bottom edge";
  EXPECT_EQ(ColumnMask(g, 0), HorizontalEdge(b.left)) << "left edge";
  EXPECT_EQ(ColumnMask(g, 7), HorizontalEdge(b.right)) << "right edge";
  EXPECT_TRUE(EveryStrokeReachesAnEdge(g)) << Hex(g);
}

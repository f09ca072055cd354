// Glyphs drawn as text, turned into row bytes at compile time.
//
// A block of glyph art is a run of glyphs, each a header line and h row lines:
//
//   0x41 A                 header: "0x", two hex digits, then anything (the glyph's name)
//   ..####..               row 0; '#' lit, '.' clear; column 0 first, which is bit 0
//   ...                    h rows in all; text after the 8th column is ignored
//
// Blank lines and lines starting with "//" between glyphs are skipped. A malformed block, or a
// code drawn twice, stops the compilation (a throw in a constant expression).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

template <int H>
struct GlyphArt {
  std::array<std::uint8_t, 256 * H> rows{};
  std::array<bool, 256> drawn{};

  constexpr std::uint8_t Row(int code, int row) const { return rows[code * H + row]; }
  constexpr void SetRow(int code, int row, std::uint8_t value) { rows[code * H + row] = value; }
  // Makes `code` a byte-for-byte copy of `from`: the way identical glyphs are kept identical.
  constexpr void Copy(int code, int from) {
    for (int r = 0; r < H; ++r) SetRow(code, r, Row(from, r));
    drawn[code] = true;
  }
};

namespace glyph_art_detail {

constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw "glyph art: bad hex digit in a header";
}

constexpr std::string_view NextLine(std::string_view& text) {
  const auto end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  return line;
}

constexpr bool Skippable(std::string_view line) {
  const auto first = line.find_first_not_of(" \t\r");
  return first == std::string_view::npos || line.substr(first).starts_with("//");
}

}  // namespace glyph_art_detail

template <int H>
constexpr void AddGlyphArt(GlyphArt<H>& art, std::string_view text) {
  using namespace glyph_art_detail;
  while (!text.empty()) {
    std::string_view header = NextLine(text);
    if (Skippable(header)) continue;
    if (header.size() < 4 || header[0] != '0' || header[1] != 'x')
      throw "glyph art: expected a header like 0x41";
    const int code = HexDigit(header[2]) * 16 + HexDigit(header[3]);
    if (art.drawn[code]) throw "glyph art: code drawn twice";
    for (int r = 0; r < H; ++r) {
      if (text.empty()) throw "glyph art: glyph has too few rows";
      std::string_view line = NextLine(text);
      if (line.size() < 8) throw "glyph art: row shorter than 8 columns";
      std::uint8_t value = 0;
      for (int x = 0; x < 8; ++x) {
        if (line[x] == '#')
          value |= static_cast<std::uint8_t>(1u << x);
        else if (line[x] != '.')
          throw "glyph art: row holds something other than # and .";
      }
      art.SetRow(code, r, value);
    }
    art.drawn[code] = true;
  }
}

template <int H, typename... Blocks>
constexpr GlyphArt<H> ParseGlyphArt(Blocks... blocks) {
  GlyphArt<H> art{};
  (AddGlyphArt<H>(art, std::string_view{blocks}), ...);
  return art;
}

// The storage form of the system's sets: one 32-bit entry per row byte.
template <int H>
constexpr std::array<std::int32_t, 256 * H> GlyphEntries(const GlyphArt<H>& art) {
  std::array<std::int32_t, 256 * H> entries{};
  for (int i = 0; i < 256 * H; ++i) entries[i] = art.rows[i];
  return entries;
}

template <int H>
constexpr bool AllDrawn(const GlyphArt<H>& art) {
  for (bool d : art.drawn)
    if (!d) return false;
  return true;
}

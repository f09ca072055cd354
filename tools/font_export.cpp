// font_export: writes one of the system's glyph sets as font files that other programs read.
//
//   font_export SET DIR     writes, for the regular and the bold weight, DIR/glifoza-SET.psf.gz
//                           and DIR/glifoza-SET-bold.psf.gz (the Linux console's format, with
//                           its table of Unicode values) and DIR/glifoza-SET.bdf and
//                           DIR/glifoza-SET-bold.bdf (the X11 source format, one glyph per
//                           code point, from which the other formats are made)
//   font_export --glyphs SET  prints every glyph of both weights, one a line:
//                           WEIGHT CODEPOINT ROW... (hexadecimal, bit 0 the leftmost pixel)
//
// SET is 8x8, 8x14 or 8x16. A font holds the set's 256 glyphs, each for the character that the
// code page 866 table gives its code, and the glyphs drawn for the fonts alone (tools/font_art/):
// the Latin-1 letters and signs, the rest of the Cyrillic alphabets, punctuation, and U+FFFD,
// the box every font shows for a character it lacks. Code 0 stands for no character: the
// console font keeps its glyph (a console font's first 256 places are the code page's) but maps
// no character to it, and the BDF font leaves it out. Each file is written under a temporary
// name and renamed when complete, so a failed run leaves no cut-off file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "glifoza/glifoza.h"
#include "glyphs/code_page_866.h"
#include "tools/font_art/art_8x14.h"
#include "tools/font_art/art_8x16.h"
#include "tools/font_art/art_8x8.h"
#include "tools/font_art/font_art.h"

namespace {

constexpr int CellWidth = 8;
constexpr char32_t MissingGlyph = 0xFFFD;  // the box a font shows for what it lacks

using Rows = std::vector<std::uint8_t>;  // one byte a row, bit 0 the leftmost pixel
using Glyphs = std::map<char32_t, Rows>;

// The screen layer's own set of one cell height: 256 glyphs, code after code.
Rows BuiltinGlyphs(int height) {
  Rows rows(GLZ_GLYPH_TABLE_SIZE(height));
  glz_builtin_glyphs(GLZ_GLYPHS_CYRILLIC, height, rows.data(), rows.size());
  return rows;
}

// The character a code page 866 code stands for (code 0 stands for none).
char32_t CharacterOf(int code) { return static_cast<char32_t>(glz_cp866_to_unicode(code)); }

// The code of a character in code page 866, 0 where the code page has none.
int CodeOf(char32_t c) {
  for (int code = 1; code < 256; ++code)
    if (CharacterOf(code) == c || (c < 0x7F && static_cast<int>(c) == code)) return code;
  return 0;
}

// What a glyph set's fonts are made of, besides the screen layer's set.
struct SetArt {
  const char* name;
  int height;
  FontArtBlocks art;
  const SetArt* taller;  // the set whose glyphs fill in what this one does not draw, or null
};

constexpr SetArt Set8x16 = {"8x16", 16, FontArt8x16, nullptr};
constexpr SetArt GlyphSets[] = {
    {"8x8", 8, FontArt8x8, nullptr},
    {"8x14", 14, FontArt8x14, &Set8x16},
    Set8x16,
};

std::string CodePointName(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
  return text;
}

// A mistake in the art stops the export with a message naming the glyph.
[[noreturn]] void ArtError(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

using SameAs = std::map<char32_t, char32_t>;

// The rows a glyph has lit pixels in, as [first, last]; false for a blank glyph.
bool LitRowsOf(const Rows& rows, int& first, int& last) {
  first = -1;
  for (int row = 0; row < int(rows.size()); ++row)
    if (rows[row] != 0) {
      if (first < 0) first = row;
      last = row;
    }
  return first >= 0;
}

// Adds one block of art (see font_art.h) of `height` rows to `glyphs`, and its glyphs that are
// the same as another one to `same`.
void ParseArt(const char* block, int height, Glyphs& glyphs, SameAs& same) {
  std::string_view text = block ? block : "";
  auto nextLine = [&text] {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    return line;
  };
  while (!text.empty()) {
    const std::string_view header = nextLine();
    const auto first = header.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || header.substr(first).starts_with("//")) continue;
    char32_t c = 0;
    std::size_t digits = 2;
    for (; digits < header.size() && HexValue(header[digits]) >= 0; ++digits)
      c = c * 16 + char32_t(HexValue(header[digits]));
    if (!header.starts_with("U+") || digits < 6 || digits > 7)
      ArtError("font art", "expected a header like U+00C6, not \"" + std::string(header) + "\"");
    const std::string name = CodePointName(c);
    if (glyphs.count(c) || same.count(c)) ArtError(name, "drawn twice");
    if (const auto is = header.find(" = U+"); is != std::string_view::npos) {
      char32_t as = 0;
      for (std::size_t i = is + 5; i < header.size() && HexValue(header[i]) >= 0; ++i)
        as = as * 16 + char32_t(HexValue(header[i]));
      same[c] = as;
      continue;
    }
    Rows rows;
    for (int r = 0; r < height; ++r) {
      if (text.empty()) ArtError(name, "too few rows");
      const std::string_view line = nextLine();
      if (line.size() < 8) ArtError(name, "a row shorter than 8 columns");
      std::uint8_t value = 0;
      for (int x = 0; x < 8; ++x) {
        if (line[x] == '#')
          value |= std::uint8_t(1u << x);
        else if (line[x] != '.')
          ArtError(name, "a row holds something other than # and .");
      }
      rows.push_back(value);
    }
    glyphs[c] = rows;
  }
}

Glyphs ParseBlock(const char* block, int height, SameAs* same = nullptr) {
  Glyphs glyphs;
  SameAs ignored;
  ParseArt(block, height, glyphs, same ? *same : ignored);
  if (!same && !ignored.empty()) ArtError(CodePointName(ignored.begin()->first), "needs rows");
  return glyphs;
}

// A glyph of the 16-row set in the 14-row cell keeps its rows 0-13, so nothing of it may lie
// below row 12: row 13 is the gap to the next line.
Rows FitInto14Rows(char32_t c, const Rows& tall) {
  for (int r = 13; r < 16; ++r)
    if (tall[r]) ArtError(CodePointName(c), "reaches below row 12: draw it for the 14-row cell");
  return Rows(tall.begin(), tall.begin() + 14);
}

// One art block of a set, filled in from the taller set where the set draws no glyph of its own.
Glyphs SetBlock(const SetArt& set, const char* FontArtBlocks::*block, SameAs* same = nullptr) {
  Glyphs glyphs = ParseBlock(set.art.*block, set.height, same);
  if (set.taller) {
    SameAs tallSame;
    for (const auto& [c, rows] :
         ParseBlock(set.taller->art.*block, set.taller->height, same ? &tallSame : nullptr))
      if (!glyphs.count(c) && !(same && same->count(c))) glyphs[c] = FitInto14Rows(c, rows);
    if (same)
      for (const auto& [c, as] : tallSame)
        if (!glyphs.count(c)) same->emplace(c, as);
  }
  return glyphs;
}

// A capital one row shorter, for an accent above it: of the rows inside the letter, the one
// least different from the row above it goes (the middlemost of equals), and the rows above it
// move down a row.
Rows ShorterCapital(char32_t c, const Rows& capital) {
  int top = 0, bottom = 0;
  if (!LitRowsOf(capital, top, bottom) || bottom - top < 3)
    ArtError(CodePointName(c), "is too short to be made shorter");
  const int middle = (top + bottom) / 2;
  int best = -1, bestDifference = 9;
  for (int r = top + 1; r < bottom; ++r) {
    const int difference = __builtin_popcount(unsigned(capital[r] ^ capital[r - 1]));
    if (difference < bestDifference ||
        (difference == bestDifference && std::abs(r - middle) < std::abs(best - middle))) {
      best = r;
      bestDifference = difference;
    }
  }
  Rows out = capital;
  for (int r = best; r > 0; --r) out[r] = out[r - 1];
  out[0] = 0;
  return out;
}

// Whether an accent above a letter would touch it: lit pixels in the same row or in rows next
// to each other, side by side or corner to corner.
bool Touches(const Rows& letter, const Rows& accent) {
  int letterTop = 0, accentTop = 0, last = 0;
  if (!LitRowsOf(letter, letterTop, last) || !LitRowsOf(accent, accentTop, last) ||
      accentTop > letterTop)
    return false;  // an accent below the letter, like the cedilla, is meant to join it
  for (std::size_t r = 0; r < letter.size(); ++r) {
    const unsigned near =
        accent[r] | (r > 0 ? accent[r - 1] : 0) | (r + 1 < accent.size() ? accent[r + 1] : 0);
    if (letter[r] & (near | (near << 1) | (near >> 1))) return true;
  }
  return false;
}

Rows Overlay(char32_t c, const Rows& base, const Rows& accent, bool strict = true) {
  Rows out = base;
  for (std::size_t r = 0; r < out.size(); ++r) {
    if (strict && (out[r] & accent[r]))
      ArtError(CodePointName(c), "the accent runs into its letter");
    out[r] |= accent[r];
  }
  return out;
}

// Bold by a rule: each run of lit pixels grows by one pixel, to the right where that keeps a
// pixel of space to the next stroke and column 7 (the space between letters) clear. A run that
// cannot grow to the right is part of a stem where the nearest other row above or below has a
// run of two pixels or more starting in the same column, no longer than it plus one, that does
// grow to the right: it must not step out to the left, which would put a bump into the stem.
// Such a run of just the neighbour's extent joins a last single pixel one pixel to its right
// where that gap is an inner corner (the serifs of E and F melt into the stem); else it stays
// as it is, a notch where an arm or a bowl leaves the stem. Any other run grows to the left on
// the same terms as to the right, but for a bar of three pixels or more, which keeps its
// rounded corner. Only such a corner closes a one-pixel gap, so counters stay open.
Rows Embolden(const Rows& regular) {
  bool wide = false;  // glyphs that use column 7 already may grow into it
  for (std::uint8_t row : regular) wide |= (row & 0x80) != 0;
  const int last = wide ? 7 : 6;
  const int height = int(regular.size());
  const auto lit = [](unsigned row, int x) { return x >= 0 && x < 8 && ((row >> x) & 1); };
  const auto rowAt = [&](int r) -> unsigned { return r >= 0 && r < height ? regular[r] : 0; };
  const auto runEnd = [&](unsigned row, int x) {
    while (lit(row, x + 1)) ++x;
    return x;
  };
  const auto growsRight = [&](unsigned row, int end) {
    return end + 1 <= last && !lit(row, end + 1) && !lit(row, end + 2);
  };
  // Whether the nearest row above (step -1) or below (+1) row r that differs from it has a run
  // from x to at most `end` that grows right (of exactly that extent where `exact`): the same
  // stem. Rows alike are one stretch of the stroke and grow alike.
  const auto stemGrows = [&](int r, int step, int x, int end, bool exact) {
    int n = r + step;
    while (n >= 0 && n < height && regular[n] == regular[r]) n += step;
    const unsigned row = rowAt(n);
    if (!lit(row, x) || lit(row, x - 1)) return false;
    const int e = runEnd(row, x);
    return (exact ? e == end : e > x && e <= end) && growsRight(row, e);
  };
  Rows bold = regular;
  for (int r = 0; r < height; ++r) {
    const unsigned row = regular[r];
    unsigned out = row;
    for (int x = 0; x < 8;) {
      if (!lit(row, x)) {
        ++x;
        continue;
      }
      const int end = runEnd(row, x);
      const int gap = end + 1;
      const bool stem = stemGrows(r, -1, x, end + 1, false) || stemGrows(r, 1, x, end + 1, false);
      if (growsRight(row, end)) {
        out |= 1u << gap;
      } else if (stem) {
        const bool corner = gap <= last && !lit(row, gap) && lit(row, gap + 1) &&
                            (row >> (gap + 2)) == 0 &&
                            (lit(rowAt(r - 1), gap) || lit(rowAt(r + 1), gap)) &&
                            (stemGrows(r, -1, x, end, true) || stemGrows(r, 1, x, end, true));
        if (corner) {
          out |= 1u << gap;
          break;  // the mark keeps its size
        }
      } else if (x >= 1 && end - x < 2 && !lit(out, x - 1) && !lit(out, x - 2)) {
        out |= 1u << (x - 1);
      }
      x = end + 1;
    }
    bold[r] = std::uint8_t(out);
  }
  return bold;
}

// Shades, blocks and box drawing keep their regular form in bold, so that they still join.
bool KeepsRegularForm(char32_t c) { return (c >= 0x2500 && c <= 0x259F) || c == MissingGlyph; }

struct Font {
  Glyphs regular, bold;
  Rows table;  // the screen layer's 256 glyphs, for the console font's first places
  Rows tableBold;
};

Font BuildFont(const SetArt& set) {
  const int h = set.height;
  Font font;
  font.table = BuiltinGlyphs(h);
  for (int code = 1; code < 256; ++code)
    font.regular[CharacterOf(code)] =
        Rows(font.table.begin() + code * h, font.table.begin() + (code + 1) * h);
  SameAs same;
  for (const auto& [c, rows] : SetBlock(set, &FontArtBlocks::glyphs, &same)) {
    if (font.regular.count(c)) ArtError(CodePointName(c), "the screen's set draws it already");
    font.regular[c] = rows;
  }
  for (const SameGlyph& g : SameGlyphs)
    if (!same.emplace(g.character, g.as).second)
      ArtError(CodePointName(g.character), "shared twice");
  const Glyphs smallAccents = SetBlock(set, &FontArtBlocks::smallAccents);
  const Glyphs capitalAccents =
      set.art.capitalAccents ? SetBlock(set, &FontArtBlocks::capitalAccents) : smallAccents;
  SameAs sameShort;
  Glyphs drawnShortCapitals = ParseBlock(set.art.shortCapitals, h, &sameShort);
  for (const auto& [c, as] : sameShort) drawnShortCapitals[c] = drawnShortCapitals.at(as);
  const auto glyph = [&](const Glyphs& glyphs, char32_t c, char32_t of) -> const Rows& {
    const auto found = glyphs.find(c);
    if (found == glyphs.end())
      ArtError(CodePointName(of), "needs " + CodePointName(c) + ", which is not drawn");
    return found->second;
  };
  // The base letter an accent goes over: a capital that the accent would touch is made shorter.
  const auto baseFor = [&](const ComposedGlyph& g, const Glyphs& letters) -> Rows {
    const Rows& letter = glyph(letters, g.base, g.character);
    if (!g.capital || !Touches(letter, glyph(capitalAccents, g.accent, g.character))) return letter;
    if (const auto drawn = drawnShortCapitals.find(g.base); drawn != drawnShortCapitals.end())
      return drawn->second;
    Rows shorter = ShorterCapital(g.base, letter);
    while (Touches(shorter, glyph(capitalAccents, g.accent, g.character)))
      shorter = ShorterCapital(g.base, shorter);
    return shorter;
  };
  for (const ComposedGlyph& g : ComposedGlyphs) {
    if (font.regular.count(g.character)) ArtError(CodePointName(g.character), "drawn and composed");
    const Rows& accent = glyph(g.capital ? capitalAccents : smallAccents, g.accent, g.character);
    font.regular[g.character] = Overlay(g.character, baseFor(g, font.regular), accent);
  }
  for (const auto& [c, as] : same) {
    if (font.regular.count(c)) ArtError(CodePointName(c), "drawn and shared");
    font.regular[c] = glyph(font.regular, as, c);
  }
  glyph(font.regular, MissingGlyph, MissingGlyph);

  // Bold: the hand-drawn corrections, else the rule; a composed letter is its bold base letter
  // with the accent made bold by the rule, and a shared glyph stays shared.
  SameAs boldSame;
  Glyphs corrected = SetBlock(set, &FontArtBlocks::bold, &boldSame);
  for (const auto& [c, as] : boldSame) corrected[c] = glyph(corrected, as, c);
  std::map<char32_t, const ComposedGlyph*> composed;
  for (const ComposedGlyph& g : ComposedGlyphs) composed[g.character] = &g;
  for (const auto& [c, rows] : corrected)
    if (!font.regular.count(c)) ArtError(CodePointName(c), "has a bold form but no regular one");
  const auto bold = [&](auto& self, char32_t c) -> Rows {
    if (const auto found = corrected.find(c); found != corrected.end()) return found->second;
    if (const auto found = same.find(c); found != same.end()) return self(self, found->second);
    if (const auto found = composed.find(c); found != composed.end()) {
      const ComposedGlyph& g = *found->second;
      const Rows& accent = glyph(g.capital ? capitalAccents : smallAccents, g.accent, c);
      const Rows& regularBase = font.regular.at(g.base);
      const Rows base = baseFor(g, font.regular);
      // The bold base, or the short form made bold by the rule.
      return Overlay(c, base == regularBase ? self(self, g.base) : Embolden(base), Embolden(accent),
                     false);
    }
    const Rows& regular = font.regular.at(c);
    return KeepsRegularForm(c) ? regular : Embolden(regular);
  };
  for (const auto& [c, rows] : font.regular) font.bold[c] = bold(bold, c);
  font.tableBold = font.table;
  for (int code = 1; code < 256; ++code) {
    const Rows& rows = font.bold.at(CharacterOf(code));
    std::copy(rows.begin(), rows.end(), font.tableBold.begin() + code * h);
  }
  return font;
}

// Font formats put the leftmost pixel in the top bit of a row byte.
std::uint8_t LeftmostFirst(std::uint8_t row) {
  std::uint8_t out = 0;
  for (int x = 0; x < 8; ++x)
    if ((row >> x) & 1) out |= 0x80 >> x;
  return out;
}

// The vertical metrics a font states, read off the glyphs themselves: the baseline lies under
// the capital H, the cap and x heights are those of H and x.
struct Metrics {
  int ascent, descent, capHeight, xHeight;
};

Metrics MeasureSet(const Glyphs& glyphs, int height) {
  int first = 0, last = 0, xFirst = 0, xLast = 0;
  LitRowsOf(glyphs.at('H'), first, last);
  LitRowsOf(glyphs.at('x'), xFirst, xLast);
  const int baseline = last + 1;
  return {baseline, height - baseline, baseline - first, baseline - xFirst};
}

// An output file under a temporary name beside its final one; Commit renames it into place.
struct PendingFile {
  std::string path, temporary;
  int fd = -1;
};

bool Open(PendingFile& file, const std::string& path) {
  file.path = path;
  file.temporary = path + ".XXXXXX";
  file.fd = mkstemp(file.temporary.data());
  if (file.fd < 0) {
    std::fprintf(stderr, "font_export: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  fchmod(file.fd, 0644);  // mkstemp's 0600 would hide an installed font from its readers
  return true;
}

void Discard(PendingFile& file) {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  unlink(file.temporary.c_str());
}

bool Commit(PendingFile& file) {
  const bool synced = fsync(file.fd) == 0;
  const bool closed = close(file.fd) == 0;
  file.fd = -1;
  if (!synced || !closed || rename(file.temporary.c_str(), file.path.c_str()) != 0) {
    std::fprintf(stderr, "font_export: cannot write %s: %s\n", file.path.c_str(),
                 std::strerror(errno));
    unlink(file.temporary.c_str());
    return false;
  }
  return true;
}

// The console font: a PSF2 header, the glyphs of one byte a row, then for each glyph the UTF-8
// forms of the characters it stands for, each list ended by 0xFF. The first 256 glyphs are the
// code page's, in its order; every other character shares a glyph of the same shape where there
// is one, and gets a place after them where there is none. Gzipped, as consoles load it.
std::vector<std::uint8_t> PsfFont(const Glyphs& glyphs, const Rows& table, int height) {
  std::vector<Rows> shapes;
  std::vector<std::vector<char32_t>> characters;
  std::map<Rows, std::size_t> place;
  for (int code = 0; code < 256; ++code) {
    const Rows rows(table.begin() + code * height, table.begin() + (code + 1) * height);
    shapes.push_back(rows);
    characters.emplace_back();
    if (code != 0) characters.back().push_back(CharacterOf(code));
    if (code != 0) place.emplace(rows, code);
  }
  for (const auto& [c, rows] : glyphs) {
    if (CodeOf(c) > 0) continue;
    const auto [found, added] = place.emplace(rows, shapes.size());
    if (added) {
      shapes.push_back(rows);
      characters.emplace_back();
    }
    characters[found->second].push_back(c);
  }
  auto word = [](std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  std::vector<std::uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
  const std::uint32_t header[] = {
      0,                             // version
      32,                            // header size
      1,                             // flags: a Unicode table follows the glyphs
      std::uint32_t(shapes.size()),  // glyphs
      std::uint32_t(height),         // bytes a glyph
      std::uint32_t(height),         // height
      CellWidth,                     // width
  };
  for (std::uint32_t value : header) word(out, value);
  for (const Rows& rows : shapes)
    for (std::uint8_t row : rows) out.push_back(LeftmostFirst(row));
  for (const std::vector<char32_t>& list : characters) {
    for (char32_t c : list) {
      char utf8[4];
      const int length = EncodeUtf8(c, utf8);
      out.insert(out.end(), utf8, utf8 + length);
    }
    out.push_back(0xFF);
  }
  return out;
}

bool WritePsf(const std::vector<std::uint8_t>& font, const std::string& path) {
  PendingFile file;
  if (!Open(file, path)) return false;
  // gzdopen takes the descriptor; a duplicate keeps ours open for Commit.
  gzFile gz = gzdopen(dup(file.fd), "wb9");
  const bool written = gz && gzwrite(gz, font.data(), unsigned(font.size())) == int(font.size());
  if (!(gz && gzclose(gz) == Z_OK && written)) {
    std::fprintf(stderr, "font_export: cannot write %s\n", path.c_str());
    Discard(file);
    return false;
  }
  return Commit(file);
}

// The X11 source font: the XLFD name and properties, then one glyph per code point, each a
// full cell (so every glyph keeps its place in the cell) with its rows in hexadecimal. A
// character the font lacks is shown as the box of U+FFFD.
std::string BdfFont(const SetArt& set, const Glyphs& glyphs, const Metrics& m, bool bold) {
  const int size = set.height;
  const std::string weight = bold ? "Bold" : "Medium";
  std::string out;
  auto line = [&out](const char* format, auto... values) {
    char text[160];
    if constexpr (sizeof...(values) == 0)
      std::snprintf(text, sizeof text, "%s", format);  // a line without values, as it is
    else
      std::snprintf(text, sizeof text, format, values...);
    out += text;
    out += '\n';
  };
  line("STARTFONT 2.1");
  line("FONT -Glifoza-Glifoza-%s-R-Normal--%d-%d-72-72-C-%d-ISO10646-1", weight.c_str(), size,
       size * 10, CellWidth * 10);
  line("SIZE %d 72 72", size);
  line("FONTBOUNDINGBOX %d %d 0 %d", CellWidth, size, -m.descent);
  const std::string properties[] = {
      "FOUNDRY \"Glifoza\"",
      "FAMILY_NAME \"Glifoza\"",
      "WEIGHT_NAME \"" + weight + "\"",
      "SLANT \"R\"",
      "SETWIDTH_NAME \"Normal\"",
      "ADD_STYLE_NAME \"\"",
      "PIXEL_SIZE " + std::to_string(size),
      "POINT_SIZE " + std::to_string(size * 10),
      "RESOLUTION_X 72",
      "RESOLUTION_Y 72",
      "SPACING \"C\"",
      "AVERAGE_WIDTH " + std::to_string(CellWidth * 10),
      "CHARSET_REGISTRY \"ISO10646\"",
      "CHARSET_ENCODING \"1\"",
      "FONT_ASCENT " + std::to_string(m.ascent),
      "FONT_DESCENT " + std::to_string(m.descent),
      "CAP_HEIGHT " + std::to_string(m.capHeight),
      "X_HEIGHT " + std::to_string(m.xHeight),
      "DEFAULT_CHAR " + std::to_string(unsigned(MissingGlyph)),
      "FACE_NAME \"Glifoza " + std::string(set.name) + (bold ? " Bold" : "") + "\"",
      "FONT_VERSION \"" GLIFOZA_VERSION "\"",
      "COPYRIGHT \"Copyright glifoza developers\"",
      "NOTICE \"The glyph sets of glifoza, " + std::string(set.name) + " cells\"",
  };
  line("STARTPROPERTIES %d", int(std::size(properties)));
  for (const std::string& property : properties) line("%s", property.c_str());
  line("ENDPROPERTIES");
  line("CHARS %d", int(glyphs.size()));
  for (const auto& [c, rows] : glyphs) {
    line("STARTCHAR uni%04X", unsigned(c));
    line("ENCODING %u", unsigned(c));
    line("SWIDTH %d 0", CellWidth * 1000 / size);
    line("DWIDTH %d 0", CellWidth);
    line("BBX %d %d 0 %d", CellWidth, size, -m.descent);
    line("BITMAP");
    for (std::uint8_t row : rows) line("%02X", LeftmostFirst(row));
    line("ENDCHAR");
  }
  line("ENDFONT");
  return out;
}

bool WriteText(const std::string& text, const std::string& path) {
  PendingFile file;
  if (!Open(file, path)) return false;
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(file.fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::fprintf(stderr, "font_export: cannot write %s: %s\n", path.c_str(),
                   std::strerror(errno));
      Discard(file);
      return false;
    }
    done += std::size_t(n);
  }
  return Commit(file);
}

void PrintGlyphs(const char* weight, const Glyphs& glyphs) {
  for (const auto& [c, rows] : glyphs) {
    std::printf("%s %04X", weight, unsigned(c));
    for (std::uint8_t row : rows) std::printf(" %02X", row);
    std::printf("\n");
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: font_export SET DIR   (SET: 8x8, 8x14 or 8x16)\n"
               "       font_export --glyphs SET\n");
  return 1;
}

const SetArt* FindSet(std::string_view name) {
  for (const SetArt& s : GlyphSets)
    if (name == s.name) return &s;
  std::fprintf(stderr, "font_export: no glyph set named \"%.*s\" (8x8, 8x14 or 8x16)\n",
               int(name.size()), name.data());
  return nullptr;
}

int Run(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--glyphs") {
    const SetArt* set = FindSet(argv[2]);
    if (!set) return 1;
    const Font font = BuildFont(*set);
    PrintGlyphs("regular", font.regular);
    PrintGlyphs("bold", font.bold);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc != 3 || std::string_view(argv[1]).starts_with("-")) return Usage();
  const SetArt* set = FindSet(argv[1]);
  if (!set) return 1;
  const std::string dir = argv[2];
  struct stat info;
  const bool found = stat(dir.c_str(), &info) == 0;
  if (!found || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "font_export: %s: %s\n", dir.c_str(),
                 found ? "not a directory" : std::strerror(errno));
    return 1;
  }
  const Font font = BuildFont(*set);
  const Metrics m = MeasureSet(font.regular, set->height);
  const std::string base = dir + "/glifoza-" + set->name;
  return WritePsf(PsfFont(font.regular, font.table, set->height), base + ".psf.gz") &&
                 WritePsf(PsfFont(font.bold, font.tableBold, set->height), base + "-bold.psf.gz") &&
                 WriteText(BdfFont(*set, font.regular, m, false), base + ".bdf") &&
                 WriteText(BdfFont(*set, font.bold, m, true), base + "-bold.bdf")
             ? 0
             : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "font_export: %s\n", e.what());
    return 1;
  }
}

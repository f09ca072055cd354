/*
 * Turns the bytes of a console font into glyph rows and presence marks for the 256 codes of code
 * page 866. One of two header readers fills a FontLayout, which GlyphsFit checks against the size.
 * A table reader then walks the glyph lists and records in a GlyphOfCode which glyph a code takes;
 * without a table, glyphs are matched to codes by number. The chosen glyphs are copied last, with
 * their bits reversed, relying on the bounds proved before. A failed check returns false through
 * Fail, with its message in error.
 */
#include "glyphs/psf2_font.h"

#include <algorithm>
#include <utility>

#include "glyphs/code_page_866.h"
#include "glyphs/code_page_866_utf8.h"

namespace {

constexpr std::size_t Psf2HeaderSize = 32;
constexpr std::uint32_t Psf2HasUnicodeTable = 0x1;
// Two magic bytes, then the mode and the glyph height, one byte each.
constexpr std::size_t Psf1HeaderSize = 4;
constexpr std::uint8_t Psf1HasGlyphs512 = 0x1, Psf1HasUnicodeTable = 0x2, Psf1HasSequences = 0x4;
// Entries of a glyph's Unicode list: a sequence of characters that together make the glyph
// follows, or the list ends.
constexpr std::uint8_t Psf2StartSequence = 0xFE, Psf2EndGlyph = 0xFF;
constexpr std::uint16_t Psf1StartSequence = 0xFFFE, Psf1EndGlyph = 0xFFFF;

// Where the parts of a font lie in its bytes, every one checked against their length.
struct FontLayout {
  std::size_t glyphStart;
  std::size_t glyphCount;
  std::size_t glyphSize;
  int height;
  bool hasTable;
  std::size_t tableStart;
};

// Least significant byte first, whatever the host's order, and p needs no alignment. The casts
// come before the shifts because a byte promoted to a 32-bit int could reach the sign bit at <<
// 24.
std::uint32_t Word32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

std::string Number(std::uint64_t n) { return std::to_string(n); }

bool SupportedCell(std::uint64_t width, std::uint64_t height, std::string& error) {
  if (width != 8)
    return Fail(error, "its glyphs are " + Number(width) + " pixels wide: only 8 are supported");
  if (height != 8 && height != 14 && height != 16)
    return Fail(error,
                "its glyphs are " + Number(height) + " rows high: only 8, 14 or 16 are supported");
  return true;
}

// The glyphs must lie inside the bytes; the division keeps a huge count from overflowing.
bool GlyphsFit(std::size_t size, FontLayout& font, std::string& error) {
  if (font.glyphCount == 0) return Fail(error, "the font has no glyphs");
  // Both header readers have checked that glyphStart is at most size, so the subtraction cannot
  // wrap, and SupportedCell has ruled out a glyphSize of 0. With a 4-byte header and 16-byte
  // glyphs, 4100 bytes hold (4100 - 4) / 16 = 256 glyphs, so a count of 512 is refused.
  if (font.glyphCount > (size - font.glyphStart) / font.glyphSize)
    return Fail(error, Number(font.glyphCount) + " glyphs of " + Number(font.glyphSize) +
                           " bytes run past the end of the file (" + Number(size) + " bytes)");
  font.tableStart = font.glyphStart + font.glyphCount * font.glyphSize;
  return true;
}

bool ReadPsf2Header(const std::uint8_t* bytes, std::size_t size, FontLayout& font,
                    std::string& error) {
  if (size < Psf2HeaderSize)
    return Fail(error, "the file ends inside the font's header (" + Number(size) + " bytes)");
  const std::uint32_t version = Word32(bytes + 4), headerSize = Word32(bytes + 8),
                      flags = Word32(bytes + 12), count = Word32(bytes + 16),
                      glyphSize = Word32(bytes + 20), height = Word32(bytes + 24),
                      width = Word32(bytes + 28);
  if (version != 0) return Fail(error, "PSF2 version " + Number(version) + " is not known");
  if (headerSize < Psf2HeaderSize || headerSize > size)
    return Fail(error, "a header size of " + Number(headerSize) + " bytes does not fit a file of " +
                           Number(size));
  if ((flags & ~Psf2HasUnicodeTable) != 0) return Fail(error, "unknown flags " + Number(flags));
  // In 64 bits neither the product nor the sum can overflow.
  if (std::uint64_t(glyphSize) != std::uint64_t(height) * ((std::uint64_t(width) + 7) / 8))
    return Fail(error, Number(glyphSize) + " bytes a glyph do not hold " + Number(height) +
                           " rows of " + Number(width) + " pixels");
  if (!SupportedCell(width, height, error)) return false;
  // SupportedCell has bounded height, so the cast to int keeps its value, and a width of 8 makes
  // glyphSize equal to height. The glyphs start at the header's stated size, which may be more
  // than 32.
  font = {headerSize, count, glyphSize, int(height), (flags & Psf2HasUnicodeTable) != 0, 0};
  return GlyphsFit(size, font, error);
}

bool ReadPsf1Header(const std::uint8_t* bytes, std::size_t size, FontLayout& font,
                    std::string& error) {
  if (size < Psf1HeaderSize)
    return Fail(error, "the file ends inside the font's header (" + Number(size) + " bytes)");
  const std::uint8_t mode = bytes[2], height = bytes[3];
  if ((mode & ~(Psf1HasGlyphs512 | Psf1HasUnicodeTable | Psf1HasSequences)) != 0)
    return Fail(error, "unknown PSF1 mode " + Number(mode));
  if (!SupportedCell(8, height, error)) return false;
  // A row is one byte, so the height is also the glyph size. Either table bit alone means that a
  // table follows the glyphs.
  font = {Psf1HeaderSize, std::size_t((mode & Psf1HasGlyphs512) ? 512 : 256),     height,
          height,         (mode & (Psf1HasUnicodeTable | Psf1HasSequences)) != 0, 0};
  return GlyphsFit(size, font, error);
}

// For each code, the first glyph the font names its character at; -1 for none.
using GlyphOfCode = std::array<long, 256>;

void NoteCharacter(char32_t c, std::size_t glyph, GlyphOfCode& glyphOf) {
  const std::uint8_t code = Cp866CodeOfCharacter(c);
  // The controls map to their own codes, where the table has the PC symbols instead.
  if (code != 0 && CodePage866[code] == c && glyphOf[code] < 0) glyphOf[code] = long(glyph);
}

// A glyph's list: characters it stands for alone, then sequences of characters that together
// make it (a letter and its accent). A sequence of one character is that character too.
struct GlyphList {
  std::size_t glyph;
  GlyphOfCode& glyphOf;
  bool inSequence = false;
  int sequenceLength = 0;
  char32_t sequenceCharacter = 0;

  void Character(char32_t c) {
    if (!inSequence) {
      NoteCharacter(c, glyph, glyphOf);
    } else if (++sequenceLength == 1) {
      sequenceCharacter = c;
    }
  }
  // Runs at a sequence marker and at the end of the list alike, closing what came before; the
  // first call closes the lone characters, which are already noted. In the list A, start, B, end,
  // A is noted at once and B is held until the end finds a length of 1. In start, B, C, end the
  // length is 2 and nothing is noted.
  void EndSequence() {
    if (inSequence && sequenceLength == 1) NoteCharacter(sequenceCharacter, glyph, glyphOf);
    inSequence = true;
    sequenceLength = 0;
  }
};

std::string EndsInside(std::size_t glyph) {
  return "the Unicode table ends inside the entry of glyph " + Number(glyph);
}

bool ReadUtf8Table(const std::uint8_t* bytes, std::size_t size, const FontLayout& font,
                   GlyphOfCode& glyphOf, std::string& error) {
  std::size_t p = font.tableStart;
  for (std::size_t glyph = 0; glyph < font.glyphCount; ++glyph) {
    GlyphList list{glyph, glyphOf};
    for (;;) {
      if (p == size) return Fail(error, EndsInside(glyph));
      // Neither marker byte can occur in UTF-8, so testing for them before decoding cannot mistake
      // part of a character for a marker.
      if (bytes[p] == Psf2EndGlyph || bytes[p] == Psf2StartSequence) {
        list.EndSequence();
        if (bytes[p++] == Psf2EndGlyph) break;
        continue;
      }
      // The length passed on is at most 4, the longest UTF-8 character, and less near the end of
      // the file.
      const Utf8Character c = DecodeUtf8(bytes + p, int(std::min<std::size_t>(size - p, 4)));
      if (c.cutShort) return Fail(error, EndsInside(glyph));
      const char* fault = c.character == 0 ? nullptr : Utf8Fault(bytes + p, c);
      if (fault)
        return Fail(error, "the Unicode entry of glyph " + Number(glyph) + " holds " + fault +
                               " at byte " + Number(p));
      list.Character(c.character);
      p += std::size_t(c.length);
    }
  }
  return true;
}

bool ReadUcs2Table(const std::uint8_t* bytes, std::size_t size, const FontLayout& font,
                   GlyphOfCode& glyphOf, std::string& error) {
  std::size_t p = font.tableStart;
  for (std::size_t glyph = 0; glyph < font.glyphCount; ++glyph) {
    GlyphList list{glyph, glyphOf};
    for (;;) {
      // p never passes size, so the subtraction cannot wrap; a single byte left over counts as an
      // entry cut short.
      if (size - p < 2) return Fail(error, EndsInside(glyph));
      const std::uint16_t value = std::uint16_t(bytes[p] | bytes[p + 1] << 8);
      p += 2;
      if (value == Psf1EndGlyph || value == Psf1StartSequence) {
        list.EndSequence();
        if (value == Psf1EndGlyph) break;
        continue;
      }
      list.Character(value);
    }
  }
  return true;
}

// The font keeps the leftmost pixel in bit 7, the glyph table in bit 0: 0xC0, the two leftmost
// pixels, becomes 0x03.
std::uint8_t LeftmostInBitZero(std::uint8_t row) {
  std::uint8_t out = 0;
  for (int x = 0; x < 8; ++x)
    if (row & (0x80 >> x)) out |= std::uint8_t(1 << x);
  return out;
}

}  // namespace

// glyphs is written only after the last check that can fail, so a refused font leaves it as it
// was.
bool ParsePsf2(const std::uint8_t* bytes, std::size_t size, Psf2Glyphs& glyphs,
               std::string& error) {
  FontLayout font{};
  const bool psf2 =
      size >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A && bytes[3] == 0x86;
  const bool psf1 = size >= 2 && bytes[0] == 0x36 && bytes[1] == 0x04;
  if (!psf2 && !psf1) return Fail(error, "not a PSF console font (no PSF2 or PSF1 magic number)");
  if (!(psf2 ? ReadPsf2Header : ReadPsf1Header)(bytes, size, font, error)) return false;

  GlyphOfCode glyphOf;
  glyphOf.fill(-1);
  if (font.hasTable) {
    if (!(psf2 ? ReadUtf8Table : ReadUcs2Table)(bytes, size, font, glyphOf, error)) return false;
  } else {
    // Glyphs past the first 256 get no code here, and a shorter font leaves the remaining codes at
    // -1.
    for (std::size_t n = 0; n < std::min<std::size_t>(font.glyphCount, 256); ++n)
      glyphOf[n] = long(n);
  }

  glyphs.cellHeight = font.height;
  glyphs.rows.fill(0);
  for (int code = 0; code < 256; ++code) {
    glyphs.present[code] = glyphOf[code] >= 0;
    if (!glyphs.present[code]) continue;
    const std::uint8_t* glyph =
        bytes + font.glyphStart + std::size_t(glyphOf[code]) * font.glyphSize;
    // Rows are packed by the font's own height, not by 16: at 14 rows, code 65 starts at byte 910.
    for (int row = 0; row < font.height; ++row)
      glyphs.rows[code * font.height + row] = LeftmostInBitZero(glyph[row]);
  }
  return true;
}

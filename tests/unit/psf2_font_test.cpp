// Console fonts read into code page 866 glyph tables: the codes a Unicode table names get their
// glyphs, a font without a table gives glyph n to code n, the rows come with their leftmost pixel
// in bit 0, and a damaged or unsupported file is refused with its reason and nothing written.
// The system's own fonts and the console fonts installed on the machine are read too, the
// latter checked against the table kbd's psfgettable reads from them.
#include "glyphs/psf2_font.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "glyphs/code_page_866.h"
#include "glyphs/glyph_sets.h"
#include "support/case_name.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends value lowest byte first, whatever the host's byte order: 0x0000012C (300) becomes 2C 01
// 00 00. Both header fields and their position in the file depend on each call adding exactly four
// bytes.
void Put32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// A glyph's rows as a font stores them, different for every glyph and row.
std::uint8_t FontRow(std::size_t glyph, int row) {
  // The result wraps to eight bits, so glyph * 37 alone would give glyphs 256 apart the same rows.
  // Adding glyph >> 8 parts them: row 0 is 92 for glyph 44 and 93 for glyph 300, so an index cut
  // to eight bits shows up.
  return std::uint8_t(glyph * 37 + std::size_t(row) * 11 + (glyph >> 8));
}

// Moves bit x to bit 7 - x, so 0xC0 becomes 0x03 and 0x0F becomes 0xF0. Applying it twice gives
// the row back.
std::uint8_t Mirrored(std::uint8_t row) {
  std::uint8_t out = 0;
  for (int x = 0; x < 8; ++x) out |= std::uint8_t(((row >> x) & 1) << (7 - x));
  return out;
}

// The defaults describe a sound font of 256 glyphs, 8 by 16, so a test names only the fields it
// changes. Designated initializers must follow the order of declaration, which is also the order
// Psf2 writes them in.
struct Psf2Header {
  std::uint32_t version = 0, headerSize = 32, flags = 0, count = 256, glyphSize = 16, height = 16,
                width = 8;
};

// A PSF2 font: the header, count glyphs of FontRow rows (as many as the header's height, at
// most 16), then the table bytes as they are.
Bytes Psf2(const Psf2Header& h, const Bytes& table = {}, std::size_t glyphs = ~std::size_t(0)) {
  Bytes out = {0x72, 0xB5, 0x4A, 0x86};
  // Seven fields of four bytes after the four magic bytes make 32, the default headerSize. A test
  // that sets another headerSize changes only the number stored; the glyphs still start at byte
  // 32.
  for (std::uint32_t v :
       {h.version, h.headerSize, h.flags, h.count, h.glyphSize, h.height, h.width})
    Put32(out, v);
  // The default, the largest size_t, stands for the header's own count. An explicit number lets a
  // header claim far more than the file holds: a count of 0xFFFFFFFF with 4 glyphs stays a tiny
  // file instead of some 64 GiB.
  if (glyphs == ~std::size_t(0)) glyphs = h.count;
  // The bytes per glyph follow glyphSize, not height, so a header in which the two disagree still
  // gets a body of the length its glyphSize promises.
  for (std::size_t g = 0; g < glyphs; ++g)
    for (std::uint32_t r = 0; r < h.glyphSize; ++r) out.push_back(FontRow(g, int(r)));
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

// Bit 0 of mode decides between 256 and 512 glyphs here. The table is appended whatever mode says,
// so the caller has to set the mode bit that announces it.
Bytes Psf1(std::uint8_t mode, std::uint8_t height, const std::vector<std::uint16_t>& table = {}) {
  Bytes out = {0x36, 0x04, mode, height};
  const int count = (mode & 1) ? 512 : 256;
  for (int g = 0; g < count; ++g)
    for (int r = 0; r < height; ++r) out.push_back(FontRow(std::size_t(g), r));
  // Table values go out low byte first: 0x042F is stored as 2F 04.
  for (std::uint16_t v : table) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
  }
  return out;
}

// Joins the entries without adding anything: each string brings its own closing \xff, and one left
// out on purpose makes a table that ends too early.
Bytes Utf8Table(std::initializer_list<std::string> entries) {
  Bytes out;
  for (const std::string& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

// A refused font fails the test with the parser's message but does not stop it, since the fatal
// ASSERT macros cannot be used in a function that returns a value.
Psf2Glyphs Parse(const Bytes& font) {
  Psf2Glyphs glyphs;
  std::string error;
  EXPECT_TRUE(ParsePsf2(font.data(), font.size(), glyphs, error)) << error;
  return glyphs;
}

// Expects code to show glyph (as FontRow made it), mirrored into bit 0 leftmost.
void ExpectGlyph(const Psf2Glyphs& glyphs, int code, std::size_t glyph) {
  // A failed ASSERT leaves only this helper; the calling test goes on to its next code.
  ASSERT_TRUE(glyphs.present[code]) << "code " << code;
  // Rows are packed by the font's own height, not by a fixed 16: with 8 rows, code 65 starts at
  // index 520.
  for (int r = 0; r < glyphs.cellHeight; ++r)
    ASSERT_EQ(glyphs.rows[code * glyphs.cellHeight + r], Mirrored(FontRow(glyph, r)))
        << "code " << code << " row " << r;
}

TEST(Psf2Font, RowsComeWithTheLeftmostPixelInBitZero) {
  Bytes font = Psf2({.count = 1, .glyphSize = 8, .height = 8});
  const Bytes rows = {0x80, 0x01, 0xC0, 0x0F, 0x00, 0xFF, 0x81, 0x40};
  // Replaces the single glyph's rows, which begin right after the 32 header bytes.
  std::copy(rows.begin(), rows.end(), font.begin() + 32);
  const Psf2Glyphs glyphs = Parse(font);
  EXPECT_EQ(glyphs.cellHeight, 8);
  // 0x00, 0xFF and 0x81 read the same both ways; the other five rows are the ones that show a
  // missing or doubled mirroring.
  const Bytes expected = {0x01, 0x80, 0x03, 0xF0, 0x00, 0xFF, 0x81, 0x02};
  EXPECT_EQ(Bytes(glyphs.rows.begin(), glyphs.rows.begin() + 8), expected);
}

TEST(Psf2Font, WithoutATableGlyphNIsCodeN) {
  for (std::uint32_t height : {8u, 14u, 16u}) {
    // With 300 glyphs, the last 44 have no code to go to and must neither be written nor make the
    // font fail.
    const Psf2Glyphs glyphs = Parse(Psf2({.count = 300, .glyphSize = height, .height = height}));
    EXPECT_EQ(glyphs.cellHeight, int(height));
    for (int code = 0; code < 256; ++code) ExpectGlyph(glyphs, code, std::size_t(code));
  }
}

TEST(Psf2Font, AShortFontWithoutATableLeavesTheCodesPastItsEnd) {
  const Psf2Glyphs glyphs = Parse(Psf2({.count = 100}));
  for (int code = 0; code < 100; ++code) ExpectGlyph(glyphs, code, std::size_t(code));
  for (int code = 100; code < 256; ++code) EXPECT_FALSE(glyphs.present[code]) << code;
}

TEST(Psf2Font, TheTableGivesEachCodeTheFirstGlyphOfItsCharacter) {
  // Entry n belongs to glyph n. \xff closes an entry and \xfe opens a sequence, which counts only
  // when it holds a single character. So A goes to glyph 2, not to the later 4, and е skips the
  // accented glyph 5 for 6. One glyph may serve several codes, as 7 does for 0x20, 0xFF and 0x7F.
  const Bytes table = Utf8Table({
      "\xff",       // 0: no character
      "Ж\xff",      // 1
      "A\x01\xff",  // 2: U+0001 is no character of the code page
      "☺\xff",      // 3
      "A\xff",      // 4: A again, after glyph 2
      "\xfe"
      "е\u0301\xff",  // 5: е with an accent, a sequence of two
      "\xfe\xfe"
      "е\xff",         // 6: a sequence of е alone is е
      " \u00A0⌂\xff",  // 7: space, no-break space, the house
  });
  const Psf2Glyphs glyphs = Parse(Psf2({.flags = 1, .count = 8}, table));
  ExpectGlyph(glyphs, 0x86, 1);
  ExpectGlyph(glyphs, 'A', 2);
  ExpectGlyph(glyphs, 1, 3);
  ExpectGlyph(glyphs, 0xA5, 6);
  ExpectGlyph(glyphs, ' ', 7);
  ExpectGlyph(glyphs, 0xFF, 7);
  ExpectGlyph(glyphs, 0x7F, 7);
  // Counting catches codes filled by mistake, which the seven checks above would not notice.
  int present = 0;
  for (bool p : glyphs.present) present += p;
  EXPECT_EQ(present, 7) << "code 0 and every code without its character stay absent";
}

TEST(Psf1Font, IsReadWithAndWithoutItsTable) {
  const Psf2Glyphs plain = Parse(Psf1(0, 14));
  EXPECT_EQ(plain.cellHeight, 14);
  for (int code = 0; code < 256; ++code) ExpectGlyph(plain, code, std::size_t(code));

  // 512 glyphs: glyph 300 is Я, glyph 2 is ☻ by a sequence of one, the rest name nothing.
  std::vector<std::uint16_t> table;
  // Each of the 512 glyphs needs its closing 0xFFFF, even when it names nothing, or the later
  // entries would shift to the wrong glyphs. 0xFFFE opens a sequence, so glyph 2 stores FFFE 263B
  // FFFF.
  for (int g = 0; g < 512; ++g) {
    if (g == 300) table.push_back(0x042F);
    if (g == 2) table.insert(table.end(), {0xFFFE, 0x263B});
    table.push_back(0xFFFF);
  }
  // Mode 3 is 512 glyphs together with a table. Code 0x9F taking glyph 300 proves that glyph
  // numbers above 255 survive the reading.
  const Psf2Glyphs mapped = Parse(Psf1(0x3, 8, table));
  ExpectGlyph(mapped, 0x9F, 300);
  ExpectGlyph(mapped, 2, 2);
  // Once there is a table, a glyph's number no longer stands for a code: glyph 65 exists, but no
  // entry names A.
  EXPECT_FALSE(mapped.present['A']);
}

struct BadFont {
  const char* name;
  Bytes bytes;
  std::string error;  // a part of the message
};

class DamagedFont : public testing::TestWithParam<BadFont> {};

TEST_P(DamagedFont, IsRefusedWithItsReasonAndNothingWritten) {
  Psf2Glyphs glyphs;
  // Values no accepted font would leave behind: 99 is not a supported height, and a single row
  // written before the refusal would lower the count of 0x5A below.
  glyphs.cellHeight = 99;
  glyphs.rows.fill(0x5A);
  glyphs.present.fill(false);
  std::string error;
  const Bytes& bytes = GetParam().bytes;
  EXPECT_FALSE(ParsePsf2(bytes.data(), bytes.size(), glyphs, error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  EXPECT_EQ(glyphs.cellHeight, 99);
  EXPECT_EQ(std::count(glyphs.rows.begin(), glyphs.rows.end(), 0x5A), long(glyphs.rows.size()));
}

// Works on its own copy, so a shared font such as tableFont stays whole for the other cases.
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// at must lie inside bytes; the index is not checked.
Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// Eight glyphs with a table of one character each.
const Bytes tableFont =
    Psf2({.flags = 1, .count = 8},
         Utf8Table({"a\xff", "b\xff", "c\xff", "d\xff", "e\xff", "f\xff", "g\xff", "h\xff"}));

// Two cases multiply to exactly 2^32, which is 0 in 32 bits: 0x10000000 glyphs of 16 bytes would
// seem to need no room, and 0x80000000 rows of 2 bytes would seem to match a glyphSize of 0. Both
// sizes must be computed wider. GlyphsCutShort keeps 32 + 100 * 16 = 1632 bytes, the number its
// message quotes. Cutting one byte off tableFont removes the last \xff, which leaves glyph 7's
// entry open.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFont,
    testing::Values(
        BadFont{"Empty", {}, "no PSF2 or PSF1 magic"},
        BadFont{"WrongMagic", WithByte(Psf2({}), 0, 0x73), "no PSF2 or PSF1 magic"},
        BadFont{"HeaderCutShort", Cut(Psf2({}), 20), "ends inside the font's header"},
        BadFont{"UnknownVersion", Psf2({.version = 1}), "version 1"},
        BadFont{"HeaderSizeTooSmall", Psf2({.headerSize = 16}), "header size of 16"},
        BadFont{"HeaderSizePastTheEnd", Psf2({.headerSize = 0xFFFFFFF0}), "header size"},
        BadFont{"UnknownFlags", Psf2({.flags = 2}), "unknown flags"},
        BadFont{"NoGlyphs", Psf2({.count = 0}), "no glyphs"},
        BadFont{"GlyphCountWrapsIn32Bits", Psf2({.count = 0x10000000}, {}, 4),
                "268435456 glyphs of 16 bytes run past the end"},
        BadFont{"LargestGlyphCount", Psf2({.count = 0xFFFFFFFF}, {}, 4), "run past the end"},
        BadFont{"GlyphSizeNotTheRows", Psf2({.glyphSize = 32}), "32 bytes a glyph do not hold"},
        BadFont{"GlyphSizeWrapsIn32Bits",
                Psf2({.count = 1, .glyphSize = 0, .height = 0x80000000, .width = 16}, {}, 0),
                "do not hold"},
        BadFont{"NineWide", Psf2({.count = 1, .glyphSize = 32, .width = 9}), "9 pixels wide"},
        BadFont{"TwelveHigh", Psf2({.count = 1, .glyphSize = 12, .height = 12}), "12 rows high"},
        BadFont{"GlyphsCutShort", Cut(Psf2({}), 32 + 100 * 16),
                "256 glyphs of 16 bytes run past the end of the file (1632 bytes)"},
        BadFont{"TableMissing", Psf2({.flags = 1, .count = 8}),
                "the Unicode table ends inside the entry of glyph 0"},
        BadFont{"TableRunsOffTheEnd", Cut(tableFont, tableFont.size() - 1),
                "the Unicode table ends inside the entry of glyph 7"},
        BadFont{"TableCutInsideACharacter", Psf2({.flags = 1, .count = 1}, Utf8Table({"\xd0"})),
                "ends inside the entry of glyph 0"},
        BadFont{"TableNotUtf8", Psf2({.flags = 1, .count = 2}, Utf8Table({"\xff\xc0\xaf\xff"})),
                "glyph 1 holds an overlong form"},
        BadFont{"Psf1HeaderCutShort", Cut(Psf1(0, 16), 3), "ends inside the font's header"},
        BadFont{"Psf1UnknownMode", Psf1(0x8, 16), "unknown PSF1 mode 8"},
        BadFont{"Psf1TwelveHigh", Psf1(0, 12), "12 rows high"},
        BadFont{"Psf1GlyphsCutShort", Cut(Psf1(1, 16), 4 + 300 * 16), "512 glyphs of 16 bytes"},
        BadFont{"Psf1TableRunsOffTheEnd", Psf1(2, 16, {0x41, 0xFFFF, 0x42}),
                "ends inside the entry of glyph 1"}),
    CaseName());

// A file that cannot be opened gives an empty result. Reading stops at the end or at an error, and
// what was unpacked before an error is still returned.
Bytes Gunzip(const std::string& path) {
  Bytes out;
  gzFile gz = gzopen(path.c_str(), "rb");
  if (!gz) return out;
  std::uint8_t buffer[65536];
  int n;
  while ((n = gzread(gz, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
  gzclose(gz);
  return out;
}

TEST(Psf2Font, TheSystemsOwnFontsGiveBackTheirSets) {
  struct Set {
    const char* name;
    int height;
    const std::int32_t* rows;
  };
  for (const Set& set : {Set{"8x8", 8, Glyphs8x8.data()}, Set{"8x14", 14, Glyphs8x14.data()},
                         Set{"8x16", 16, Glyphs8x16.data()}}) {
    const std::string path = std::string(GLIFOZA_FONT_DIR) + "/glifoza-" + set.name + ".psf.gz";
    // The skip leaves the whole test, so the sets after the first absent file are not compared
    // either.
    if (!std::filesystem::exists(path))
      GTEST_SKIP() << path << " not built (the font tools are missing)";
    const Psf2Glyphs glyphs = Parse(Gunzip(path));
    ASSERT_EQ(glyphs.cellHeight, set.height);
    // Code 0 stays absent when a font has a table, so the comparison below starts at code 1.
    EXPECT_FALSE(glyphs.present[0]);
    for (int code = 1; code < 256; ++code) {
      ASSERT_TRUE(glyphs.present[code]) << set.name << " code " << code;
      for (int r = 0; r < set.height; ++r)
        ASSERT_EQ(glyphs.rows[code * set.height + r], set.rows[code * set.height + r])
            << set.name << " code " << code << " row " << r;
    }
  }
}

// The first glyph psfgettable lists each character at.
std::map<char32_t, std::size_t> TableOf(const std::string& path) {
  // Stays empty when the command cannot be run or lists no characters; the caller takes an empty
  // map to mean a font without a table.
  std::map<char32_t, std::size_t> first;
  FILE* out = popen(("psfgettable '" + path + "' 2>/dev/null").c_str(), "r");
  if (!out) return first;
  char line[4096];
  while (std::fgets(line, sizeof line, out)) {
    // Only lines that start with a glyph number such as 0x041 are used.
    if (line[0] != '0') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    // Base 16 accepts the 0x prefix, so "0x041" gives glyph 65.
    const std::size_t glyph = std::stoul(word, nullptr, 16);
    // A word with a comma is a sequence of several characters and is passed over. emplace keeps an
    // existing entry, so a character listed at two glyphs stays with the first, the same choice
    // the parser has to make.
    while (words >> word)
      if (word.rfind("U+", 0) == 0 && word.find(',') == std::string::npos)
        first.emplace(char32_t(std::stoul(word.substr(2), nullptr, 16)), glyph);
  }
  pclose(out);
  return first;
}

TEST(ConsoleFonts, ThoseOfEightPixelsLoadAsPsfgettableReadsThem) {
  const std::filesystem::path folder = "/usr/share/consolefonts";
  if (!std::filesystem::is_directory(folder) || std::system("command -v psfgettable >/dev/null"))
    GTEST_SKIP() << "no console fonts or no psfgettable (kbd) installed";
  // The process id in the name keeps test runs going on at the same time out of each other's copy.
  const std::filesystem::path temporary =
      std::filesystem::temp_directory_path() / ("consolefonts." + std::to_string(getpid()));
  std::filesystem::create_directories(temporary);
  int loaded = 0, refused = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (!name.ends_with(".psf.gz") && !name.ends_with(".psfu.gz")) continue;
    const Bytes bytes = Gunzip(entry.path());
    ASSERT_GT(bytes.size(), 4u) << name;
    // What the header says, read here on its own.
    const bool psf2 = bytes[0] == 0x72;
    // Offsets as Psf2 above lays the header out: header size at 8, height at 24, width at 28. Only
    // the low one or two bytes of each are read. PSF1 is always 8 wide, with its height in byte 3
    // and its glyphs from byte 4.
    const std::uint32_t width = psf2 ? bytes[28] | bytes[29] << 8 : 8;
    const std::uint32_t height = psf2 ? bytes[24] | bytes[25] << 8 : bytes[3];
    const std::size_t start = psf2 ? bytes[8] : 4;
    const bool supported = width == 8 && (height == 8 || height == 14 || height == 16);

    Psf2Glyphs glyphs;
    std::string error;
    const bool ok = ParsePsf2(bytes.data(), bytes.size(), glyphs, error);
    // Checks both directions: a supported size must load, and any other must be refused.
    ASSERT_EQ(ok, supported) << name << ": " << error;
    if (!ok) {
      // An installed font may be refused for its size only, not as damaged.
      EXPECT_TRUE(error.find("pixels wide") != std::string::npos ||
                  error.find("rows high") != std::string::npos)
          << name << ": " << error;
      ++refused;
      continue;
    }
    ++loaded;
    // psfgettable gets the unpacked bytes under one name that each font overwrites, so it reads
    // the very data the parser was given.
    const std::string copy = (temporary / "font.psf").string();
    FILE* f = std::fopen(copy.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // Without a table, glyph n is code n.
    const std::map<char32_t, std::size_t> table = TableOf(copy);
    for (int code = 0; code < 256; ++code) {
      const auto found = table.find(CodePage866[code]);
      // Without a table all 256 codes must be there. With one, a code counts only if its character
      // is listed, and code 0 is absent even then.
      const bool expected = table.empty() || (code != 0 && found != table.end());
      ASSERT_EQ(glyphs.present[code], expected) << name << " code " << code;
      if (!expected) continue;
      // found is followed only when the table has entries, and the check above has then made sure
      // it points at one.
      const std::size_t glyph = table.empty() ? std::size_t(code) : found->second;
      // Eight pixels make one byte a row, so a glyph takes height bytes, and the raw bytes are
      // mirrored here rather than by the parser.
      for (std::uint32_t r = 0; r < height; ++r)
        ASSERT_EQ(glyphs.rows[code * height + r], Mirrored(bytes[start + glyph * height + r]))
            << name << " code " << code << " row " << r;
    }
  }
  std::filesystem::remove_all(temporary);
  // Keeps the test from passing on a folder where no font was loaded.
  EXPECT_GT(loaded, 0);
  std::printf("%d console fonts loaded, %d of other sizes refused\n", loaded, refused);
}

}  // namespace

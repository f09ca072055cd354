// font_export: writes one of the system's glyph sets as font files that other programs read.
//
//   font_export SET DIR   writes DIR/glifoza-SET.psf.gz (the Linux console's format, with its
//                         table of Unicode values) and DIR/glifoza-SET.bdf (the X11 source
//                         format, one glyph per Unicode code point)
//
// SET is 8x8, 8x14 or 8x16. Each code stands for the character that the code page 866 table
// gives it. Code 0 stands for no character: the console font keeps its glyph (a console font has
// all 256 places) but maps no character to it, and the BDF font leaves it out. Each file is
// written under a temporary name and renamed when complete, so a failed run leaves no cut-off
// file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "glyphs/code_page_866.h"
#include "glyphs/glyph_sets.h"

namespace {

struct GlyphSet {
  const char* name;
  int height;
  const std::int32_t* entries;  // 256 * height row bytes, bit 0 the leftmost pixel
};

constexpr GlyphSet GlyphSets[] = {
    {"8x8", 8, Glyphs8x8.data()},
    {"8x14", 14, Glyphs8x14.data()},
    {"8x16", 16, Glyphs8x16.data()},
};

constexpr int CellWidth = 8;

std::uint8_t Row(const GlyphSet& set, int code, int row) {
  return static_cast<std::uint8_t>(set.entries[code * set.height + row]);
}

// Font formats put the leftmost pixel in the top bit of a row byte.
std::uint8_t LeftmostFirst(std::uint8_t row) {
  std::uint8_t out = 0;
  for (int x = 0; x < 8; ++x)
    if ((row >> x) & 1) out |= 0x80 >> x;
  return out;
}

// The rows a glyph has lit pixels in, as [first, last]; false for a blank glyph.
bool LitRows(const GlyphSet& set, int code, int& first, int& last) {
  first = -1;
  for (int row = 0; row < set.height; ++row)
    if (Row(set, code, row) != 0) {
      if (first < 0) first = row;
      last = row;
    }
  return first >= 0;
}

// The vertical metrics a font states, read off the glyphs themselves: the baseline lies under
// the capital H, the cap and x heights are those of H and x.
struct Metrics {
  int ascent, descent, capHeight, xHeight;
};

Metrics MeasureSet(const GlyphSet& set) {
  int first = 0, last = 0, xFirst = 0, xLast = 0;
  LitRows(set, 'H', first, last);
  LitRows(set, 'x', xFirst, xLast);
  const int baseline = last + 1;
  return {baseline, set.height - baseline, baseline - first, baseline - xFirst};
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

// The console font: a PSF2 header, 256 glyphs of one byte a row, then for each glyph the UTF-8
// forms of the characters it stands for, each list ended by 0xFF. Gzipped, as consoles load it.
std::vector<std::uint8_t> PsfFont(const GlyphSet& set) {
  auto word = [](std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  std::vector<std::uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
  const std::uint32_t header[] = {
      0,                          // version
      32,                         // header size
      1,                          // flags: a Unicode table follows the glyphs
      256,                        // glyphs
      std::uint32_t(set.height),  // bytes a glyph
      std::uint32_t(set.height),  // height
      CellWidth,                  // width
  };
  for (std::uint32_t value : header) word(out, value);
  for (int code = 0; code < 256; ++code)
    for (int row = 0; row < set.height; ++row) out.push_back(LeftmostFirst(Row(set, code, row)));
  for (int code = 0; code < 256; ++code) {
    if (code != 0) {
      char utf8[4];
      const int length = EncodeUtf8(CodePage866[code], utf8);
      out.insert(out.end(), utf8, utf8 + length);
    }
    out.push_back(0xFF);
  }
  return out;
}

bool WritePsf(const GlyphSet& set, const std::string& path) {
  PendingFile file;
  if (!Open(file, path)) return false;
  const std::vector<std::uint8_t> font = PsfFont(set);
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
// full cell (so every glyph keeps its place in the cell) with its rows in hexadecimal.
std::string BdfFont(const GlyphSet& set) {
  const Metrics m = MeasureSet(set);
  const int size = set.height;
  std::string out;
  auto line = [&out](const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    out += text;
    out += '\n';
  };
  line("STARTFONT 2.1");
  line("FONT -Glifoza-Glifoza-Medium-R-Normal--%d-%d-72-72-C-%d-ISO10646-1", size, size * 10,
       CellWidth * 10);
  line("SIZE %d 72 72", size);
  line("FONTBOUNDINGBOX %d %d 0 %d", CellWidth, size, -m.descent);
  const std::string properties[] = {
      "FOUNDRY \"Glifoza\"",
      "FAMILY_NAME \"Glifoza\"",
      "WEIGHT_NAME \"Medium\"",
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
      "FACE_NAME \"Glifoza " + std::string(set.name) + "\"",
      "FONT_VERSION \"" GLIFOZA_VERSION "\"",
      "COPYRIGHT \"Copyright glifoza developers\"",
      "NOTICE \"The code page 866 glyphs of glifoza, " + std::string(set.name) + " cells\"",
  };
  line("STARTPROPERTIES %d", int(std::size(properties)));
  for (const std::string& property : properties) line("%s", property.c_str());
  line("ENDPROPERTIES");
  line("CHARS 255");
  for (int code = 1; code < 256; ++code) {
    const unsigned c = CodePage866[code];
    line("STARTCHAR uni%04X", c);
    line("ENCODING %u", c);
    line("SWIDTH %d 0", CellWidth * 1000 / size);
    line("DWIDTH %d 0", CellWidth);
    line("BBX %d %d 0 %d", CellWidth, size, -m.descent);
    line("BITMAP");
    for (int row = 0; row < size; ++row) line("%02X", LeftmostFirst(Row(set, code, row)));
    line("ENDCHAR");
  }
  line("ENDFONT");
  return out;
}

bool WriteBdf(const GlyphSet& set, const std::string& path) {
  PendingFile file;
  if (!Open(file, path)) return false;
  const std::string font = BdfFont(set);
  for (std::size_t done = 0; done < font.size();) {
    const ssize_t n = write(file.fd, font.data() + done, font.size() - done);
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

int Usage() {
  std::fprintf(stderr, "usage: font_export SET DIR   (SET: 8x8, 8x14 or 8x16)\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string_view name = argv[1];
  const GlyphSet* set = nullptr;
  for (const GlyphSet& s : GlyphSets)
    if (name == s.name) set = &s;
  if (!set) {
    std::fprintf(stderr, "font_export: no glyph set named \"%s\" (8x8, 8x14 or 8x16)\n", argv[1]);
    return 1;
  }
  const std::string dir = argv[2];
  struct stat info;
  const bool found = stat(dir.c_str(), &info) == 0;
  if (!found || !S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "font_export: %s: %s\n", dir.c_str(),
                 found ? "not a directory" : std::strerror(errno));
    return 1;
  }
  const std::string base = dir + "/glifoza-" + set->name;
  return WritePsf(*set, base + ".psf.gz") && WriteBdf(*set, base + ".bdf") ? 0 : 1;
}

// glyph_sheet: renders one of the glyph tables as a PNG, for a person to judge every pixel.
//
//   glyph_sheet TABLE OUT.png            all 256 codes, 16 x 16 cells, each labelled with its
//                                        hex code, scaled up with a faint pixel grid
//   glyph_sheet --sample TABLE OUT.png   a few lines of text and frames at real size
//
// TABLE is set8x8, set8x14 or set8x16 (the system's own sets) or default8x8, default8x14 or
// default8x16 (the graphics screen's built-in tables).
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "glifoza/glifoza.h"

namespace {

struct Table {
  int height = 0;
  std::vector<std::uint8_t> rows;  // 256 * height row bytes, bit 0 the leftmost pixel

  bool Lit(int code, int x, int row) const { return (rows[code * height + row] >> x) & 1; }
};

Table MakeTable(int which, int height) {
  Table t;
  t.height = height;
  t.rows.resize(GLZ_GLYPH_TABLE_SIZE(height));
  glz_builtin_glyphs(which, height, t.rows.data(), t.rows.size());
  return t;
}

struct TableName {
  std::string_view name;
  int which, height;
};
constexpr TableName kTables[] = {
    {"set8x8", GLZ_GLYPHS_CYRILLIC, 8},   {"set8x14", GLZ_GLYPHS_CYRILLIC, 14},
    {"set8x16", GLZ_GLYPHS_CYRILLIC, 16}, {"default8x8", GLZ_GLYPHS_PC, 8},
    {"default8x14", GLZ_GLYPHS_PC, 14},   {"default8x16", GLZ_GLYPHS_PC, 16},
};

bool FindTable(std::string_view name, Table& out) {
  for (const TableName& table : kTables)
    if (table.name == name) {
      out = MakeTable(table.which, table.height);
      return true;
    }
  return false;
}

struct Rgb {
  std::uint8_t r, g, b;
};

struct Image {
  int width, height;
  std::vector<Rgb> pixels;

  Image(int w, int h, Rgb fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[std::size_t(y) * width + x] = c;
  }
  void Fill(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, c);
  }
};

// The PNG goes under a temporary name beside OUT.png and is renamed into place once complete,
// so a failed write (a full disk) leaves no cut-off picture and the old OUT.png as it was. A
// device or pipe that OUT.png may name is written directly.
struct Output {
  std::string path, temporary;  // temporary is empty when writing directly
  FILE* file = nullptr;
};

bool OpenOutput(Output& out, const char* path) {
  out.path = path;
  struct stat existing {};
  if (stat(path, &existing) == 0 && !S_ISREG(existing.st_mode)) {
    out.file = std::fopen(path, "wb");
  } else {
    out.temporary = out.path + ".XXXXXX";
    const int fd = mkstemp(out.temporary.data());
    if (fd >= 0) {
      const mode_t mask = umask(0);
      umask(mask);
      fchmod(fd, 0666 & ~mask);  // as a new file would be, not mkstemp's 0600
      out.file = fdopen(fd, "wb");
      if (!out.file) close(fd);
    }
  }
  if (out.file) return true;
  std::fprintf(stderr, "%s: %s\n", path, std::strerror(errno));
  if (!out.temporary.empty()) unlink(out.temporary.c_str());
  return false;
}

void DiscardOutput(Output& out) {
  std::fclose(out.file);
  if (!out.temporary.empty()) unlink(out.temporary.c_str());
}

bool CommitOutput(Output& out) {
  bool written = std::fflush(out.file) == 0;
  if (written && !out.temporary.empty()) written = fsync(fileno(out.file)) == 0;
  written = std::fclose(out.file) == 0 && written;
  if (written && !out.temporary.empty())
    written = rename(out.temporary.c_str(), out.path.c_str()) == 0;
  if (written) return true;
  std::fprintf(stderr, "%s: %s\n", out.path.c_str(), std::strerror(errno));
  if (!out.temporary.empty()) unlink(out.temporary.c_str());
  return false;
}

// Writes the image as an 8-bit RGB PNG; false (with a message) when that fails.
bool WritePng(const Image& image, const char* path) {
  Output out;
  if (!OpenOutput(out, path)) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    DiscardOutput(out);
    std::fprintf(stderr, "%s: cannot start the PNG writer\n", path);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {  // libpng reports its errors by jumping back here
    png_destroy_write_struct(&png, &info);
    DiscardOutput(out);
    std::fprintf(stderr, "%s: writing the PNG failed\n", path);
    return false;
  }
  png_init_io(png, out.file);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    auto row = reinterpret_cast<png_const_bytep>(&image.pixels[std::size_t(y) * image.width]);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return CommitOutput(out);
}

// The cell labels are drawn with the system's own 8x8 glyphs, whatever table the sheet shows.
void DrawHex(Image& image, int x, int y, int value, int scale, Rgb colour) {
  static constexpr char digits[] = "0123456789ABCDEF";
  static const Table labels = MakeTable(GLZ_GLYPHS_CYRILLIC, 8);
  for (int d = 0; d < 2; ++d) {
    const int code = static_cast<unsigned char>(digits[d == 0 ? value >> 4 : value & 15]);
    for (int row = 0; row < 8; ++row)
      for (int i = 0; i < 8; ++i)
        if (labels.Lit(code, i, row))
          image.Fill(x + (d * 8 + i) * scale, y + row * scale, scale, scale, colour);
  }
}

constexpr Rgb Paper{40, 40, 48};
constexpr Rgb Label{200, 200, 120};
constexpr Rgb Unlit{0, 0, 0};
constexpr Rgb Grid{34, 34, 34};
constexpr Rgb Ink{240, 240, 240};

// The sheet: a 16 x 16 chart, code 16 * row + column in each cell, every glyph pixel shown as
// a square of `scale` pixels with a one-pixel grid line on its top and left.
Image RenderSheet(const Table& t) {
  const int scale = 5, gap = 6, labelHeight = 18;
  const int cellW = 8 * scale + 1, cellH = t.height * scale + 1;
  const int pitchX = cellW + gap, pitchY = labelHeight + cellH + gap;
  Image image(gap + 16 * pitchX, gap + 16 * pitchY, Paper);
  for (int code = 0; code < 256; ++code) {
    const int left = gap + (code % 16) * pitchX, top = gap + (code / 16) * pitchY;
    DrawHex(image, left + 4, top, code, 2, Label);
    const int gx = left, gy = top + labelHeight;
    image.Fill(gx, gy, cellW, cellH, Grid);
    for (int row = 0; row < t.height; ++row)
      for (int x = 0; x < 8; ++x)
        image.Fill(gx + 1 + x * scale, gy + 1 + row * scale, scale - 1, scale - 1,
                   t.Lit(code, x, row) ? Ink : Unlit);
  }
  return image;
}

// Code page 866 bytes of a UTF-8 text; a character the code page lacks shows as the small square.
std::vector<std::uint8_t> ToCp866(std::string_view utf8) {
  std::vector<std::uint8_t> out(utf8.size());
  std::size_t n = 0;
  glz_utf8_to_cp866(utf8.data(), static_cast<std::ptrdiff_t>(utf8.size()),
                    reinterpret_cast<char*>(out.data()), out.size(), &n);
  out.resize(n);
  return out;
}

// Draws a line of text at real size, one cell after another with no gap, as a screen does.
void DrawText(Image& image, const Table& t, int line, std::string_view utf8) {
  const std::vector<std::uint8_t> text = ToCp866(utf8);
  for (std::size_t k = 0; k < text.size(); ++k)
    for (int row = 0; row < t.height; ++row)
      for (int x = 0; x < 8; ++x)
        if (t.Lit(text[k], x, row))
          image.Set(int(k) * 8 + x, line * t.height + row, Rgb{170, 170, 170});
}

// Text and frames at real size: a pangram in both cases, the other letters of the code page,
// Latin, and frames of each line style meeting at corners and junctions.
Image RenderSample(const Table& t) {
  static constexpr const char* lines[] = {
      "Съешь же ещё этих мягких французских булок, да выпей чаю.",
      "СЪЕШЬ ЖЕ ЕЩЁ ЭТИХ МЯГКИХ ФРАНЦУЗСКИХ БУЛОК, ДА ВЫПЕЙ ЧАЮ.",
      "Щука, цыплёнок, джем, йогурт; Їжак, Євген, Ўладзь, ў, ї, є.",
      "The quick brown fox jumps over the lazy dog! 0123456789",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ gjpqy {[(<$%&@#*+=>)]} № 5 √2 12°",
      "",
      "╔══════╦══════╗ ┌──────┬──────┐ ╒══════╤══════╕ ╓──────╥──────╖",
      "║ Окно ║ 866  ║ │ Файл │ Вид  │ │ Итог │ Счёт │ ║ Цена ║ Дата ║",
      "╠══════╬══════╣ ├──────┼──────┤ ╞══════╪══════╡ ╟──────╫──────╢",
      "║ ░▒▓█ ║ ▀▄▌▐ ║ │ ■∙·¤ │ ☺►◄♥ │ │ Жж   │ Щщ   │ ║ Юю   ║ Ыы   ║",
      "╚══════╩══════╝ └──────┴──────┘ ╘══════╧══════╛ ╙──────╨──────╜",
  };
  const int columns = 64, count = int(std::size(lines));
  Image image(columns * 8, count * t.height, Unlit);
  for (int i = 0; i < count; ++i) DrawText(image, t, i, lines[i]);
  return image;
}

int Usage() {
  std::fprintf(stderr,
               "usage: glyph_sheet [--sample] TABLE OUT.png\n"
               "TABLE: set8x8 set8x14 set8x16 default8x8 default8x14 default8x16\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  bool sample = false;
  if (!args.empty() && args[0] == "--sample") {
    sample = true;
    args.erase(args.begin());
  }
  if (args.size() != 2) return Usage();
  Table table;
  if (!FindTable(args[0], table)) {
    std::fprintf(stderr, "glyph_sheet: no table named %.*s\n", int(args[0].size()), args[0].data());
    return Usage();
  }
  const Image image = sample ? RenderSample(table) : RenderSheet(table);
  return WritePng(image, argv[argc - 1]) ? 0 : 1;
}

// Headless pictures held against what they must show, in modes of each kind: text in colour,
// pixels, rectangles partly off the picture, a text view cleared and scrolled. Each scene is
// drawn twice: by the library, and here in the test, cell by cell from the library's own glyph
// sets (glz_builtin_glyphs) and the modes' sixteen colours as this test states them. The PNG the
// library saves and the pixel values it keeps must both be the test's, pixel for pixel.
// A failing scene leaves both pictures as PPM files in the test's working folder (or in
// $GLIFOZA_PICTURES when set, which keeps the pictures of every scene).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "public_screen.h"

namespace {

using interface_test::Headless;
using interface_test::ReadPng;
using interface_test::Rgb;
using interface_test::ScratchFolder;

// The sixteen colours every mode of 16 or 256 colours starts with, entries 0 to 15.
constexpr std::uint8_t kColours16[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// UTF-8 text as code page 866 codes, for the characters the scenes use: ASCII, the Russian
// letters, Ё ё and №; anything else shows as the replacement code.
std::vector<std::uint8_t> Cp866(const std::string& text) {
  std::vector<std::uint8_t> codes;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    char32_t c;
    int n;
    if (b < 0x80) {
      c = b, n = 1;
    } else if (b < 0xE0) {
      c = (b & 0x1F) << 6 | (text[i + 1] & 0x3F), n = 2;
    } else if (b < 0xF0) {
      c = (b & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F), n = 3;
    } else {
      c = 0x10000, n = 4;
    }
    i += n;
    if (c < 0x80)
      codes.push_back(static_cast<std::uint8_t>(c));
    else if (c >= U'А' && c <= U'п')
      codes.push_back(static_cast<std::uint8_t>(0x80 + (c - U'А')));
    else if (c >= U'р' && c <= U'я')
      codes.push_back(static_cast<std::uint8_t>(0xE0 + (c - U'р')));
    else if (c == U'Ё' || c == U'ё')
      codes.push_back(c == U'Ё' ? 0xF0 : 0xF1);
    else if (c == U'№')
      codes.push_back(0xFC);
    else
      codes.push_back(GLZ_REPLACEMENT_CODE);
  }
  return codes;
}

// One scene drawn on the library's screen and on the test's own picture at once.
class Scene {
 public:
  Scene(std::int32_t mode, std::int32_t depth, int width, int height, int cellHeight,
        int lineRepeat)
      : screen_(mode, depth),
        width_(width),
        height_(height),
        cell_(cellHeight),
        repeat_(lineRepeat),
        depth_(depth ? depth : 8),
        pixels_(static_cast<std::size_t>(width) * height, 0),
        glyphs_(GLZ_GLYPH_TABLE_SIZE(cellHeight)) {
    for (int i = 0; i < 16; ++i) std::memcpy(palette_[i], kColours16[i], 3);
    glz_screen_info info = GLZ_SCREEN_INFO_INIT;
    EXPECT_EQ(glz_get_info(screen_, &info), GLZ_OK);
    EXPECT_EQ(info.width, width);
    EXPECT_EQ(info.height, height);
    EXPECT_EQ(info.cell_height, cellHeight);
    columns_ = width / 8;
    rows_ = height / cellHeight;
    EXPECT_EQ(info.columns, columns_);
    EXPECT_EQ(info.rows, rows_);
    last_ = rows_;
    // A new screen shows the PC's built-in glyphs.
    Glyphs(GLZ_GLYPHS_PC);
    std::vector<std::uint8_t> shown(glyphs_.size());
    EXPECT_EQ(glz_get_glyphs(screen_, cell_, shown.data(), shown.size()), GLZ_OK);
    EXPECT_EQ(shown, glyphs_) << "a new screen does not start with the built-in PC glyphs";
  }
  glz_screen* screen() { return screen_; }

  void Glyphs(int which) {
    EXPECT_EQ(glz_builtin_glyphs(which, cell_, glyphs_.data(), glyphs_.size()), GLZ_OK);
  }
  void InstallGlyphSets() {
    EXPECT_EQ(glz_install_glyph_sets(screen_), GLZ_OK);
    Glyphs(GLZ_GLYPHS_CYRILLIC);
  }
  void Colours(std::uint32_t foreground, std::uint32_t background) {
    EXPECT_EQ(glz_set_colours(screen_, foreground, background), GLZ_OK) << glz_last_error();
    fg_ = foreground, bg_ = background;
  }
  void Palette(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    EXPECT_EQ(glz_set_palette(screen_, index, r, g, b), GLZ_OK) << glz_last_error();
    palette_[index][0] = r, palette_[index][1] = g, palette_[index][2] = b;
  }
  void Clear() {
    EXPECT_EQ(glz_clear(screen_, GLZ_CLEAR_SCREEN), GLZ_OK);
    Fill(0, 0, width_, height_, bg_);
    row_ = first_ - 1, column_ = 0;
  }
  void ClearView() {
    EXPECT_EQ(glz_clear(screen_, GLZ_CLEAR_VIEW), GLZ_OK);
    Fill(0, (first_ - 1) * cell_, width_, (last_ - first_ + 1) * cell_, bg_);
    row_ = first_ - 1, column_ = 0;
  }
  void View(int first, int last) {
    EXPECT_EQ(glz_set_text_view(screen_, first, last), GLZ_OK) << glz_last_error();
    first_ = first, last_ = last;
    row_ = first - 1, column_ = 0;
  }
  void Cursor(int row, int column) {
    EXPECT_EQ(glz_set_cursor(screen_, row, column), GLZ_OK) << glz_last_error();
    row_ = row - 1, column_ = column - 1;
  }
  // Text that stays on its line.
  void Print(const std::string& utf8) {
    EXPECT_EQ(glz_print_utf8(screen_, utf8.c_str(), -1), GLZ_OK) << glz_last_error();
    Draw(Cp866(utf8));
  }
  // A lone byte 255 marks its cell with a line along the bottom row; the rest of the cell stays.
  void UnderlineMark() {
    EXPECT_EQ(glz_print(screen_, "\xff", 1), GLZ_OK);
    Fill(column_ * 8, row_ * cell_ + cell_ - 1, 8, 1, fg_);
    ++column_;
  }
  void PrintBytes(const std::vector<std::uint8_t>& codes) {
    EXPECT_EQ(glz_print(screen_, reinterpret_cast<const char*>(codes.data()), codes.size()),
              GLZ_OK);
    Draw(codes);
  }
  void Newline() {
    EXPECT_EQ(glz_newline(screen_), GLZ_OK);
    column_ = 0;
    if (row_ + 1 < last_) {
      ++row_;
      return;
    }
    // The view scrolls up by a row; its last row comes up in the background colour.
    const int top = (first_ - 1) * cell_, bottom = last_ * cell_;
    std::memmove(&pixels_[static_cast<std::size_t>(top) * width_],
                 &pixels_[static_cast<std::size_t>(top + cell_) * width_],
                 static_cast<std::size_t>(bottom - top - cell_) * width_ * sizeof pixels_[0]);
    Fill(0, bottom - cell_, width_, cell_, bg_);
  }
  void Pixel(int x, int y, std::uint32_t colour) {
    EXPECT_EQ(glz_put_pixel(screen_, x, y, colour), GLZ_OK) << glz_last_error();
    pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
  }
  void Rect(int x, int y, int w, int h, std::uint32_t colour) {
    EXPECT_EQ(glz_fill_rect(screen_, x, y, w, h, colour), GLZ_OK) << glz_last_error();
    Fill(x, y, w, h, colour);
  }

  // The library's PNG and its pixel values against the test's picture.
  void Check(const std::string& name) {
    int32_t row = 0, column = 0;
    EXPECT_EQ(glz_get_cursor(screen_, &row, &column), GLZ_OK);
    EXPECT_EQ(row, row_ + 1);
    EXPECT_EQ(column, column_ + 1);
    glz_pixels p = GLZ_PIXELS_INIT;
    ASSERT_EQ(glz_lock_pixels(screen_, &p), GLZ_OK);
    long wrongValues = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        std::uint32_t v = 0;
        std::memcpy(&v, p.pixels + static_cast<std::size_t>(y) * p.pitch + x * p.bytes_per_pixel,
                    static_cast<std::size_t>(p.bytes_per_pixel));
        wrongValues += v != pixels_[static_cast<std::size_t>(y) * width_ + x];
      }
    EXPECT_EQ(glz_unlock_pixels(screen_, 0, 0), GLZ_OK);
    EXPECT_EQ(wrongValues, 0) << name << ": pixel values differ";

    ScratchFolder folder;
    const std::string png = folder / (name + ".png");
    ASSERT_EQ(glz_save_png(screen_, png.c_str()), GLZ_OK) << glz_last_error();
    const Rgb got = ReadPng(png);
    const Rgb want = Expected();
    const std::string differences = interface_test::PictureDifferences(got, want);
    EXPECT_EQ(differences, "") << name;
    const char* keep = std::getenv("GLIFOZA_PICTURES");
    if (!differences.empty() || (keep && *keep)) {
      const std::string base = (keep && *keep ? std::string(keep) : std::string(".")) + "/" + name;
      interface_test::WritePpm(base + "-got.ppm", got);
      interface_test::WritePpm(base + "-expected.ppm", want);
    }
  }

 private:
  void Fill(int x, int y, int w, int h, std::uint32_t colour) {
    for (int line = std::max(y, 0); line < std::min(y + h, height_); ++line)
      for (int i = std::max(x, 0); i < std::min(x + w, width_); ++i)
        pixels_[static_cast<std::size_t>(line) * width_ + i] = colour;
  }
  void Draw(const std::vector<std::uint8_t>& codes) {
    for (std::uint8_t code : codes) {
      ASSERT_LT(column_, columns_ - 1) << "the scene's text must stay on its line";
      for (int r = 0; r < cell_; ++r) {
        const std::uint8_t bits = glyphs_[code * cell_ + r];
        for (int k = 0; k < 8; ++k)
          pixels_[static_cast<std::size_t>(row_ * cell_ + r) * width_ + column_ * 8 + k] =
              (bits >> k) & 1 ? fg_ : bg_;
      }
      ++column_;
    }
  }
  void Shown(std::uint32_t v, std::uint8_t* rgb) const {
    if (depth_ == 32) {
      rgb[0] = static_cast<std::uint8_t>(v >> 16), rgb[1] = static_cast<std::uint8_t>(v >> 8);
      rgb[2] = static_cast<std::uint8_t>(v);
    } else {
      std::memcpy(rgb, palette_[v], 3);
    }
  }
  Rgb Expected() const {
    Rgb out;
    out.width = width_;
    out.height = height_ * repeat_;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < width_; ++x)
        Shown(pixels_[static_cast<std::size_t>(y / repeat_) * width_ + x],
              &out.pixels[(static_cast<std::size_t>(y) * width_ + x) * 3]);
    return out;
  }

  Headless screen_;
  int width_, height_, cell_, repeat_, depth_;
  int columns_ = 0, rows_ = 0, first_ = 1, last_ = 0, row_ = 0, column_ = 0;
  std::uint32_t fg_ = 15, bg_ = 0;
  std::uint8_t palette_[256][3] = {};
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint8_t> glyphs_;
};

// Text of every kind a scene prints on a line: Russian in colour, ASCII, the signs, and a
// character code page 866 lacks.
const std::string kGreeting = "Привет, мир";

TEST(InterfacePictures, Mode9With14RowPcGlyphs) {
  Scene s(GLZ_MODE_640X350X16, 0, 640, 350, 14, 1);
  s.Colours(14, 1);
  s.Clear();
  s.Print("Hello from the PC glyphs: 0123456789 <>[]{}");
  s.Cursor(3, 10);
  s.Colours(15, 4);
  s.PrintBytes({1, 2, 3, 4, 5, 6, 0x10, 0x11, 0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF});
  s.Colours(6, 1);  // brown, where the 64-colour palette takes entry 20
  s.Cursor(25, 1);
  s.Print("bottom row");
  for (int i = 0; i < 100; ++i) s.Pixel(200 + i, 100 + i / 2, static_cast<std::uint32_t>(i % 16));
  s.Rect(600, 330, 100, 100, 2);
  s.Rect(-20, 200, 60, 30, 13);
  s.Check("mode-9");
}

TEST(InterfacePictures, Mode12CyrillicInColour) {
  Scene s(GLZ_MODE_640X480X16, 0, 640, 480, 16, 1);
  s.InstallGlyphSets();
  s.Colours(14, 1);
  s.Clear();
  s.Cursor(2, 5);
  s.Print(kGreeting);
  s.Newline();
  s.Colours(10, 0);
  s.Print("Ёлка, ёж, № 7, € и 日本");
  s.Cursor(30, 70);
  s.Colours(12, 7);
  s.Print("угол");
  s.Rect(300, 200, 40, 300, 9);
  for (int x = 0; x < 640; x += 3) s.Pixel(x, 479, 15);
  s.Check("mode-12");
}

TEST(InterfacePictures, Mode13ScrollsItsTextView) {
  Scene s(GLZ_MODE_320X200X256, 0, 320, 200, 8, 1);
  s.InstallGlyphSets();
  s.Palette(100, 255, 128, 0);
  s.Palette(201, 12, 34, 56);
  s.Colours(100, 201);
  s.Clear();
  s.Print(kGreeting);
  s.View(10, 14);
  s.Colours(15, 100);
  s.ClearView();
  for (int line = 0; line < 7; ++line) {  // two more lines than the view holds
    s.Print("строка " + std::to_string(line));
    s.Newline();
  }
  s.Rect(310, -5, 20, 20, 100);
  for (int i = 0; i < 200; ++i) s.Pixel(i * 320 / 200, i, static_cast<std::uint32_t>(i % 16));
  s.Check("mode-13");
}

TEST(InterfacePictures, Mode18KeepsGlyphsInstalledBeforeTheSwitch) {
  // Installed in mode 9, the sets survive the switch to mode 18.
  Scene s(GLZ_MODE_640X480X256, 0, 640, 480, 16, 1);
  ASSERT_EQ(glz_set_mode(s.screen(), GLZ_MODE_640X350X16), GLZ_OK);
  ASSERT_EQ(glz_install_glyph_sets(s.screen()), GLZ_OK);
  ASSERT_EQ(glz_set_mode(s.screen(), GLZ_MODE_640X480X256), GLZ_OK);
  s.Glyphs(GLZ_GLYPHS_CYRILLIC);
  s.Colours(11, 0);
  s.Clear();
  for (int row = 1; row <= 30; row += 4) {
    s.Cursor(row, row);
    s.Colours(static_cast<std::uint32_t>(row % 15 + 1), static_cast<std::uint32_t>(row / 4));
    s.Print(kGreeting + " — строка " + std::to_string(row));
  }
  s.Cursor(3, 40);
  s.Colours(15, 4);
  s.Print("ab");
  s.UnderlineMark();  // on the background the clear left
  s.Cursor(3, 41);
  s.UnderlineMark();  // over the b
  s.Rect(630, 470, 50, 50, 14);
  s.Rect(-100, -100, 150, 120, 5);
  s.Check("mode-18");
}

// Installed on the text console, before any graphics mode, the sets are there at the first
// switch.
TEST(InterfacePictures, Mode13ShowsGlyphsInstalledInTheTextConsole) {
  Headless text(GLZ_MODE_TEXT);
  ASSERT_EQ(glz_install_glyph_sets(text), GLZ_OK);
  ASSERT_EQ(glz_set_mode(text, GLZ_MODE_320X200X256), GLZ_OK);
  std::vector<std::uint8_t> shown(GLZ_GLYPH_TABLE_SIZE(8)), cyrillic(shown.size());
  ASSERT_EQ(glz_get_glyphs(text, 8, shown.data(), shown.size()), GLZ_OK);
  ASSERT_EQ(glz_builtin_glyphs(GLZ_GLYPHS_CYRILLIC, 8, cyrillic.data(), cyrillic.size()), GLZ_OK);
  EXPECT_EQ(shown, cyrillic);
}

TEST(InterfacePictures, Mode18At32BitsTakesColoursAsRgb) {
  Scene s(GLZ_MODE_640X480X256, 32, 640, 480, 16, 1);
  s.InstallGlyphSets();
  s.Colours(0xFFD700, 0x102030);
  s.Clear();
  s.Cursor(10, 30);
  s.Print(kGreeting);
  s.Rect(0, 400, 640, 20, 0x00FF80);
  for (int x = 0; x < 256; ++x) s.Pixel(x, 300, static_cast<std::uint32_t>(x) << 16 | 0x80);
  s.Check("mode-18-32bit");
}

TEST(InterfacePictures, Mode8ShowsEachLineTwice) {
  Scene s(GLZ_MODE_640X200X16, 0, 640, 200, 8, 2);
  s.InstallGlyphSets();
  s.Colours(15, 2);
  s.Clear();
  s.Print(kGreeting);
  s.Pixel(5, 199, 12);
  s.Rect(100, 100, 50, 1, 14);
  s.Check("mode-8");
}

}  // namespace

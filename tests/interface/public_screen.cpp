/*
 * Opens headless screens, takes snapshots of their state and compares snapshots or pictures,
 * giving the result as text that is empty when nothing differs. A test can call ReadState on both
 * sides of a library call and hand the two results to Differences; a saved PNG goes through
 * ReadPng to PictureDifferences. Screen calls that fail here are recorded as non-fatal test
 * failures, so a helper carries on and returns what it has.
 */
#include "public_screen.h"

#include <dirent.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace interface_test {

// A failed open is recorded and the object is still built, because gtest's ASSERT_ macros cannot
// be used in a constructor. Later calls then get whatever screen_ holds, which is null unless
// glz_open wrote to it.
Headless::Headless(std::int32_t mode, std::int32_t depth, std::int32_t columns, std::int32_t rows) {
  glz_open_options options = GLZ_OPEN_OPTIONS_INIT;
  options.backend = GLZ_BACKEND_HEADLESS;
  options.mode = mode;
  options.depth = depth;
  options.text_columns = columns;
  options.text_rows = rows;
  const int status = glz_open(&options, &screen_);
  if (status != GLZ_OK || screen_ == nullptr)
    ADD_FAILURE() << "no headless screen in mode " << mode << ": " << glz_status_string(status)
                  << ": " << glz_last_error();
}

ScreenState ReadState(glz_screen* screen) {
  ScreenState s;
  EXPECT_EQ(glz_get_info(screen, &s.info), GLZ_OK) << glz_last_error();
  EXPECT_EQ(glz_get_cursor(screen, &s.cursorRow, &s.cursorColumn), GLZ_OK);
  EXPECT_EQ(glz_get_text_view(screen, &s.viewFirst, &s.viewLast), GLZ_OK);
  for (int height : {8, 14, 16}) {
    std::vector<std::uint8_t> table(GLZ_GLYPH_TABLE_SIZE(height));
    EXPECT_EQ(glz_get_glyphs(screen, height, table.data(), table.size()), GLZ_OK);
    s.glyphs.insert(s.glyphs.end(), table.begin(), table.end());
  }
  // Cursor, text view and glyphs are read for every screen, the rest only where there is a
  // picture. Two screens without one therefore compare equal in colours, palette and pixels.
  if (!s.info.has_picture) return s;
  EXPECT_EQ(glz_get_colours(screen, &s.foreground, &s.background), GLZ_OK);
  // The palette's length follows info.colours: 16 colours give 48 bytes.
  for (int i = 0; i < s.info.colours; ++i) {
    std::uint8_t rgb[3] = {};
    EXPECT_EQ(glz_get_palette(screen, i, &rgb[0], &rgb[1], &rgb[2]), GLZ_OK);
    s.palette.insert(s.palette.end(), rgb, rgb + 3);
  }
  glz_pixels p = GLZ_PIXELS_INIT;
  if (glz_lock_pixels(screen, &p) == GLZ_OK) {
    // The bytes are copied while the lock is held, so the snapshot does not depend on the
    // library's memory afterwards. Whole lines of pitch bytes are taken, so padding at the end of
    // a line would be compared too.
    s.pixels.assign(p.pixels, p.pixels + static_cast<std::size_t>(p.pitch) * p.height);
    glz_unlock_pixels(screen, 0, 0);
  } else {
    ADD_FAILURE() << "glz_lock_pixels: " << glz_last_error();
  }
  return s;
}

namespace {

// The index of the first byte that differs, or -1.
long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // Unequal lengths give the shorter length without looking at the bytes: 48 against 768 returns
  // 48 even if byte 0 differs. This also keeps std::mismatch from running past the end of b.
  if (a.size() != b.size()) return static_cast<long>(std::min(a.size(), b.size()));
  const auto at = std::mismatch(a.begin(), a.end(), b.begin());
  return at.first == a.end() ? -1 : static_cast<long>(at.first - a.begin());
}

}  // namespace

std::string Differences(const ScreenState& a, const ScreenState& b) {
  std::ostringstream out;
  const glz_screen_info &x = a.info, &y = b.info;
  // The message shows only mode, size and depth; a change in one of the other fields alone still
  // prints it, with the same values on both sides.
  if (x.backend != y.backend || x.mode != y.mode || x.width != y.width || x.height != y.height ||
      x.depth != y.depth || x.colours != y.colours || x.columns != y.columns || x.rows != y.rows ||
      x.cell_height != y.cell_height || x.has_picture != y.has_picture)
    out << "info: mode " << x.mode << " -> " << y.mode << ", " << x.width << "x" << x.height << "x"
        << x.depth << " -> " << y.width << "x" << y.height << "x" << y.depth << "; ";
  if (a.cursorRow != b.cursorRow || a.cursorColumn != b.cursorColumn)
    out << "cursor (" << a.cursorRow << ", " << a.cursorColumn << ") -> (" << b.cursorRow << ", "
        << b.cursorColumn << "); ";
  if (a.viewFirst != b.viewFirst || a.viewLast != b.viewLast)
    out << "text view " << a.viewFirst << "-" << a.viewLast << " -> " << b.viewFirst << "-"
        << b.viewLast << "; ";
  if (a.foreground != b.foreground || a.background != b.background)
    out << "colours " << a.foreground << "/" << a.background << " -> " << b.foreground << "/"
        << b.background << "; ";
  // Three bytes make an entry, so byte 301 is reported as entry 100.
  if (long i = FirstDifference(a.palette, b.palette); i >= 0)
    out << "palette entry " << i / 3 << "; ";
  if (long i = FirstDifference(a.glyphs, b.glyphs); i >= 0) out << "glyph byte " << i << "; ";
  if (long i = FirstDifference(a.pixels, b.pixels); i >= 0) {
    const long pitch = a.pixels.size() / std::max(1, a.info.height);
    out << "pixels from line " << (pitch ? i / pitch : 0) << " byte " << (pitch ? i % pitch : 0)
        << "; ";
  }
  return out.str();
}

Rgb ReadPng(const std::string& path) {
  Rgb picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  // The format has to be set between the two read calls: PNG_IMAGE_SIZE depends on it, and libpng
  // converts palette or grey files to it. At 640x480 the buffer is 921600 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks libpng for rows packed without gaps, the layout Rgb uses.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return picture;
  }
  // The size is filled in only after a full read, so a file that breaks off midway also comes back
  // with width 0.
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels = std::move(pixels);
  return picture;
}

void WritePpm(const std::string& path, const Rgb& picture) {
  // Binary mode keeps newline translation away from the pixel bytes.
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(picture.pixels.data()),
            static_cast<std::streamsize>(picture.pixels.size()));
}

std::string PictureDifferences(const Rgb& got, const Rgb& want) {
  // Sizes are compared first because the loop below indexes both pictures by got's length. A PNG
  // that could not be read shows up here as 0x0.
  if (got.width != want.width || got.height != want.height)
    return "the picture is " + std::to_string(got.width) + "x" + std::to_string(got.height) +
           ", expected " + std::to_string(want.width) + "x" + std::to_string(want.height);
  long count = 0, first = -1;
  for (std::size_t i = 0; i < got.pixels.size(); i += 3)
    if (std::memcmp(&got.pixels[i], &want.pixels[i], 3) != 0) {
      // Positions count pixels, not bytes: in a picture 640 wide, first = 1300 is reported as (20,
      // 2).
      if (first < 0) first = static_cast<long>(i / 3);
      ++count;
    }
  if (count == 0) return "";
  const std::size_t at = static_cast<std::size_t>(first) * 3;
  char text[200];
  std::snprintf(text, sizeof text,
                "%ld pixels differ, the first at (%ld, %ld): %02x%02x%02x, expected %02x%02x%02x",
                count, first % got.width, first / got.width, got.pixels[at], got.pixels[at + 1],
                got.pixels[at + 2], want.pixels[at], want.pixels[at + 1], want.pixels[at + 2]);
  return text;
}

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/glifoza-interface-XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern holds the real folder name only
  // after this call.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload reports failure without throwing; an exception leaving a destructor
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no set order, so sorting is what lets a test compare the
  // list with a fixed one.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here as well, since writing to a stream that did not open leaves it in
  // a failed state.
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

}  // namespace interface_test

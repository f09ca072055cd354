// glifoza.hpp in a program of its own, linked with the shared library only, on headless screens:
// UTF-8 text reaches the saved picture in its colours, failures arrive as glz::Error with their
// status and message (or as the status, with std::nothrow), a moved screen is closed once, fonts
// load over the codes they have, and keys carry their text.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "glifoza/glifoza.hpp"

namespace {

namespace fs = std::filesystem;

glz::Screen Headless(std::int32_t mode = GLZ_MODE_640X480X16) {
  return glz::Screen::Open({.backend = GLZ_BACKEND_HEADLESS, .mode = mode});
}

// Expects the call to throw glz::Error with the status, and a message that holds `words`.
template <typename Call>
void ExpectError(Call call, int status, const std::string& words) {
  try {
    call();
    ADD_FAILURE() << "no error; expected status " << status;
  } catch (const glz::Error& error) {
    EXPECT_EQ(error.Status(), status) << error.what();
    EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what();
  }
}

std::vector<std::uint8_t> ReadRgb(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint8_t> pixels;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
  image.format = PNG_FORMAT_RGB;
  width = int(image.width);
  height = int(image.height);
  pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  png_image_free(&image);
  return pixels;
}

TEST(CppWrapper, PrintsUtf8IntoTheSavedPictureInItsColours) {
  glz::Screen screen = Headless();
  const glz::Info info = screen.GetInfo();
  ASSERT_EQ(info.width, 640);
  ASSERT_EQ(info.cell_height, 16);
  screen.SetColours(14, 1);
  screen.Clear();
  screen.Print(u8"Привет, мир");
  const fs::path path =
      fs::temp_directory_path() / ("cpp_wrapper." + std::to_string(getpid()) + ".png");
  screen.SavePng(path.string());

  int width = 0, height = 0;
  const std::vector<std::uint8_t> rgb = ReadRgb(path, width, height);
  fs::remove(path);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  // Each cell of the first row shows its code page 866 glyph: foreground where a bit is set.
  const glz::Rgb yellow = screen.GetPalette(14), blue = screen.GetPalette(1);
  const std::vector<std::uint8_t> glyphs = screen.GetGlyphs(16);
  const std::uint8_t codes[] = {0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, ',', ' ', 0xAC, 0xA8, 0xE0};
  for (int cell = 0; cell < 11; ++cell)
    for (int row = 0; row < 16; ++row)
      for (int x = 0; x < 8; ++x) {
        const bool lit = (glyphs[codes[cell] * 16 + row] >> x) & 1;
        const glz::Rgb want = lit ? yellow : blue;
        const std::uint8_t* got = &rgb[(std::size_t(row) * 640 + std::size_t(cell * 8 + x)) * 3];
        ASSERT_TRUE(got[0] == want.red && got[1] == want.green && got[2] == want.blue)
            << "cell " << cell << " row " << row << " x " << x;
      }
  EXPECT_EQ(screen.GetCursor().column, 12);
}

TEST(CppWrapper, FailuresThrowTheirStatusAndMessage) {
  glz::Screen screen = Headless();
  ExpectError([&] { screen.SetMode(4); }, GLZ_ERROR_MODE, "4");
  const std::u8string broken = {u8'a', char8_t(0xC0), char8_t(0xAF)};
  ExpectError([&] { screen.Print(broken); }, GLZ_ERROR_ENCODING, "overlong");
  ExpectError([&] { screen.LoadPsf2("/nonexistent/font.psf.gz"); }, GLZ_ERROR_FILE,
              "/nonexistent/font.psf.gz");
  ExpectError([&] { screen.SavePng("/nonexistent/shot.png"); }, GLZ_ERROR_FILE,
              "No such file or directory");
  ExpectError([&] { screen.PutPixel(640, 0, 1); }, GLZ_ERROR_ARGUMENT, "640");
  ExpectError([&] { screen.WaitKey(); }, GLZ_ERROR_NO_INPUT, "");
  // The screen is as it was.
  EXPECT_EQ(screen.GetInfo().mode, GLZ_MODE_640X480X16);
}

TEST(CppWrapper, TheNothrowFormsGiveTheStatus) {
  auto [none, status] =
      glz::Screen::Open({.backend = GLZ_BACKEND_HEADLESS, .mode = 5}, std::nothrow);
  EXPECT_EQ(status, GLZ_ERROR_MODE);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Print("x", std::nothrow), GLZ_ERROR_ARGUMENT);

  auto [screen, opened] = glz::Screen::Open(
      {.backend = GLZ_BACKEND_HEADLESS, .mode = GLZ_MODE_640X350X16}, std::nothrow);
  ASSERT_EQ(opened, GLZ_OK);
  EXPECT_EQ(screen.Print(std::string_view("text\r\n"), std::nothrow), GLZ_OK);
  EXPECT_EQ(screen.SetCursor(999, 1, std::nothrow), GLZ_ERROR_ARGUMENT);
  glz::Cell cell{};
  EXPECT_EQ(screen.GetCursor(cell, std::nothrow), GLZ_OK);
  EXPECT_EQ(cell.row, 2);
}

TEST(CppWrapper, AMovedScreenIsClosedOnce) {
  glz::Screen first = Headless(GLZ_MODE_320X200X256);
  glz::Screen moved = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_EQ(moved.GetInfo().width, 320);
  glz::Info info;
  EXPECT_EQ(first.GetInfo(info, std::nothrow), GLZ_ERROR_ARGUMENT);
  // An assignment closes the screen it replaces.
  moved = glz::Screen();
  EXPECT_FALSE(moved);
  moved = Headless(GLZ_MODE_640X350X16);
  EXPECT_EQ(moved.GetInfo().height, 350);
  // A handle given up is the caller's to close; taken back, the screen closes it again.
  glz::Screen back(moved.Release());
  EXPECT_FALSE(moved);
  EXPECT_EQ(back.GetInfo().height, 350);
  back.Close();
  EXPECT_FALSE(back);
  back.Close();
  EXPECT_EQ(Headless().GetInfo().width, 640) << "every screen before was closed";
}

TEST(CppWrapper, AConsoleFontLoadsOverTheCodesItHas) {
  const char* font = "/usr/share/consolefonts/CyrSlav-VGA16.psf.gz";
  if (!fs::exists(font)) GTEST_SKIP() << font << " is not installed";
  glz::Screen screen = Headless();
  const std::vector<std::uint8_t> before = screen.GetGlyphs(16);
  screen.LoadPsf2(font);
  const std::vector<std::uint8_t> after = screen.GetGlyphs(16);
  auto glyph = [](const std::vector<std::uint8_t>& rows, int code) {
    return std::vector<std::uint8_t>(rows.begin() + code * 16, rows.begin() + code * 16 + 16);
  };
  // The font has Ж, but not the PC symbol ☺ of code 1, which keeps its glyph.
  EXPECT_NE(glyph(after, 0x86), glyph(before, 0x86));
  EXPECT_EQ(glyph(after, 1), glyph(before, 1));
  EXPECT_EQ(screen.GetGlyphs(8), glz::BuiltinGlyphs(GLZ_GLYPHS_PC, 8)) << "other tables stay";
}

TEST(CppWrapper, KeysCarryTheirTextAndAWakeEndsAWait) {
  glz::Screen screen = Headless();
  for (auto [code, text] : {std::pair{13, "\r"}, std::pair{0x86, "Ж"}, std::pair{27, "\x1b"}}) {
    glz::Event key = GLZ_EVENT_INIT;
    key.kind = GLZ_EVENT_KEY;
    key.code = code;
    screen.PushEvent(key);
    const glz::Event event = screen.WaitEvent(0);
    EXPECT_EQ(event.kind, GLZ_EVENT_KEY);
    EXPECT_EQ(event.code, code);
    EXPECT_STREQ(event.text, text) << "code " << code;
  }
  // A wake from another thread ends the next wait, even one that no key could end.
  std::thread([&screen] { screen.Wake(); }).join();
  EXPECT_EQ(screen.WaitEvent(-1).kind, GLZ_EVENT_WAKE);
}

}  // namespace

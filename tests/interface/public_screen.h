// What the interface tests share: a headless screen that closes itself, everything a program can
// read back of a screen (to hold it unchanged across a failing call), and PNG files read back.
// Only the public header: these tests see the library as a program of its own does.
#pragma once

#include <glifoza/glifoza.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace interface_test {

// A headless screen in a mode (depth 0 for the mode's own), closed at the end of the scope.
class Headless {
 public:
  explicit Headless(std::int32_t mode, std::int32_t depth = 0, std::int32_t columns = 0,
                    std::int32_t rows = 0);
  ~Headless() { glz_close(screen_); }
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;
  glz_screen* get() const { return screen_; }
  operator glz_screen*() const { return screen_; }

 private:
  glz_screen* screen_ = nullptr;
};

// Everything the public calls read back of a screen. Parts a screen without a picture lacks
// stay empty.
struct ScreenState {
  glz_screen_info info = GLZ_SCREEN_INFO_INIT;
  std::int32_t cursorRow = 0, cursorColumn = 0, viewFirst = 0, viewLast = 0;
  std::uint32_t foreground = 0, background = 0;
  std::vector<std::uint8_t> palette;  // red, green, blue for each entry
  std::vector<std::uint8_t> glyphs;   // the tables of 8, 14 and 16 rows, one after the other
  std::vector<std::uint8_t> pixels;   // the picture's lines, pitch bytes each
};
ScreenState ReadState(glz_screen* screen);
// "" when the two are the same, else what differs.
std::string Differences(const ScreenState& before, const ScreenState& after);

// An RGB picture, 3 bytes a pixel, row after row.
struct Rgb {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};
// The PNG file read back; width 0 when it cannot be read.
Rgb ReadPng(const std::string& path);
// Writes the picture as a binary PPM (for a person to look at a failure).
void WritePpm(const std::string& path, const Rgb& picture);
// The first differing pixel and how many differ, or "".
std::string PictureDifferences(const Rgb& got, const Rgb& want);

// A scratch folder of its own, removed with everything in it at the end of the scope.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

std::vector<std::uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace interface_test

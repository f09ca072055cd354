// The window picture every backend shares: framebuffer bands in each depth turned into the
// window's own pixel format, repeated lines, and the band of changed lines.
#include "screen/window_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(WindowPicture, EachFormatPutsTheColoursInItsOwnPlaceAndAlphaOpaque) {
  EXPECT_EQ(PicturePixel(ArgbPixels, 0x12, 0x34, 0x56), 0xFF123456u);
  EXPECT_EQ(PicturePixel(RgbaBytes, 0x12, 0x34, 0x56), 0xFF563412u);
  const std::uint32_t rgba = PicturePixel(RgbaBytes, 0x12, 0x34, 0x56);
  std::uint8_t bytes[4];
  std::memcpy(bytes, &rgba, 4);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[3], 0xFF) << "red, green, blue, alpha in memory";
}

// One framebuffer line of 4 pixels in each depth, shown on a picture whose lines repeat twice
// and lie `step` pixels apart: the colours as the format has them, the copies alike, the pixels
// between the lines untouched.
TEST(WindowPicture, ABandOfEveryDepthIsConvertedAndRepeated) {
  struct DepthCase {
    int bytesPerPixel;
    std::vector<std::uint8_t> line;  // 4 pixels
    std::uint32_t want[4];           // as ARGB pixels
  };
  const DepthCase cases[] = {
      {1, {0, 1, 2, 3}, {0xFF000000u, 0xFF0000AAu, 0xFF00AA00u, 0xFF0000AAu}},
      {2,
       {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF},
       {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}},
      {4,
       {0x56, 0x34, 0x12, 0x99, 0, 0, 0, 0, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0},
       {0xFF123456u, 0xFF000000u, 0xFF030201u, 0xFFFFFFFFu}},
  };
  const Rgb colours[4] = {{0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 0, 170}};
  for (const DepthCase& c : cases) {
    WindowPicture picture;
    StartWindowPicture(&picture, ArgbPixels, 4, 3, 2);
    SetPictureColours(&picture, colours, 4);
    constexpr std::size_t kStep = 6;
    std::vector<std::uint32_t> lines(kStep * 6, 7);
    const FramebufferBand band = {c.line.data(), 4 * c.bytesPerPixel, c.bytesPerPixel, 1, 1};
    ShowBand(&picture, band, lines.data(), kStep);
    for (int copy = 0; copy < 2; ++copy)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(lines[(2 + copy) * kStep + x], c.want[x])
            << c.bytesPerPixel << " bytes, copy " << copy << ", pixel " << x;
    EXPECT_EQ(lines[2 * kStep + 4], 7u) << "past the picture's width";
    EXPECT_EQ(lines[0], 7u) << "framebuffer line 0 was not in the band";
    EXPECT_EQ(picture.changed.first, 2);
    EXPECT_EQ(picture.changed.end, 4);
  }
}

TEST(WindowPicture, LinesOutsideThePictureAreLeftOutAndTheChangedBandGrows) {
  WindowPicture picture;
  StartWindowPicture(&picture, RgbaBytes, 2, 2, 1);
  std::vector<std::uint32_t> lines(4, 7);
  const std::uint8_t pixels[4 * 2] = {};
  ShowBand(&picture, {pixels, 2, 1, 1, 4}, lines.data(), 2);  // lines 1 to 4 of a 2-line picture
  EXPECT_EQ(picture.changed.first, 1);
  EXPECT_EQ(picture.changed.end, 2);
  EXPECT_EQ(lines[0], 7u);
  EXPECT_EQ(lines[2], PicturePixel(RgbaBytes, 0, 0, 0));
  ShowBand(&picture, {pixels, 2, 1, 0, 1}, lines.data(), 2);
  EXPECT_EQ(picture.changed.first, 0);
  EXPECT_EQ(picture.changed.end, 2);
  ChangedLines band;
  band.Add(5, 5);
  EXPECT_TRUE(band.Empty()) << "an empty band adds nothing";
  band.Add(8, 9);
  band.Add(3, 4);
  EXPECT_EQ(band.first, 3);
  EXPECT_EQ(band.end, 9);
}

}  // namespace

// The window picture every backend shares: framebuffer bands in each depth turned into the
// window's own pixel format, repeated lines, and the band of changed lines.
#include "screen/window/window_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "screen/pixels/pixel_path.h"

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

// The scaled picture against the plain one: the same band shown at scale 1, then each of its
// pixels copied by hand into its k x k block, must be what ShowBand writes at scale k in one
// pass, with every path, in every depth, with and without repeated lines, for a width that is
// no multiple of a vector (and one below a single stretch), and only for the band's lines: the
// lines above and below it and the pixels right of the picture stay as they were.
TEST(WindowPicture, AScaledBandIsThePlainPictureWithEachPixelAsABlock) {
  std::mt19937 random(9);
  Rgb colours[256];
  for (Rgb& c : colours)
    c = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
         static_cast<std::uint8_t>(random())};
  constexpr int kHeight = 5, kFirst = 1, kLines = 3;
  constexpr std::uint32_t kUntouched = 0x5A5A5A5Au;
  const PixelPath before = ActivePixelPath();
  for (PixelPath path : AllPixelPaths) {
    if (!UsePixelPath(path)) continue;
    for (int bytes : {1, 2, 4})
      for (int width : {37, 200, 643})
        for (int repeat : {1, 2})
          for (int scale : {2, 3, 4, 5}) {
            std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * bytes * kHeight);
            for (auto& b : frame) b = static_cast<std::uint8_t>(random() % (bytes == 1 ? 19 : 256));
            for (int x = 0; x < width; x += 7) frame[x * bytes] = 200;  // beyond 16 colours too
            const FramebufferBand band = {
                frame.data() + static_cast<std::size_t>(kFirst) * width * bytes, width * bytes,
                bytes, kFirst, kLines};
            WindowPicture plain, scaled;
            for (WindowPicture* p : {&plain, &scaled}) {
              StartWindowPicture(p, ArgbPixels, width, kHeight, repeat);
              SetPictureColours(p, colours, 256);
            }
            SetPictureScale(&scaled, scale);
            std::vector<std::uint32_t> one(static_cast<std::size_t>(width) * kHeight * repeat,
                                           kUntouched);
            ShowBand(&plain, band, one.data(), static_cast<std::size_t>(width));
            const std::size_t step = static_cast<std::size_t>(width) * scale + 3;
            const std::size_t lines = static_cast<std::size_t>(kHeight) * repeat * scale;
            std::vector<std::uint32_t> want(step * lines, kUntouched), got = want;
            for (std::size_t y = kFirst * repeat;
                 y < static_cast<std::size_t>(kFirst + kLines) * repeat; ++y)
              for (int x = 0; x < width; ++x)
                for (int dy = 0; dy < scale; ++dy)
                  for (int dx = 0; dx < scale; ++dx)
                    want[(y * scale + dy) * step + static_cast<std::size_t>(x) * scale + dx] =
                        one[y * width + x];
            ShowBand(&scaled, band, got.data(), step);
            ASSERT_EQ(got, want) << PixelPathName(path) << ", " << bytes << " bytes, width "
                                 << width << ", lines repeated " << repeat << ", scale " << scale;
            EXPECT_EQ(scaled.changed.first, kFirst * repeat);
            EXPECT_EQ(scaled.changed.end, (kFirst + kLines) * repeat)
                << "the changed band is counted in lines of the picture at scale 1";
          }
  }
  UsePixelPath(before);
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

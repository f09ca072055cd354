// What every window backend does with the bands it is handed: framebuffer lines turned into the
// 32-bit pixels of the window's own picture (each line as often as the mode repeats it), and the
// band of picture lines changed since the last present.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/mode_table.h"
#include "screen/pixels/pixel_convert.h"
#include "screen/window/screen_window.h"

// Where red, green and blue sit in a picture pixel; the fourth byte is alpha, opaque.
struct PictureFormat {
  int redShift, greenShift, blueShift;
};
inline constexpr PictureFormat ArgbPixels = {16, 8, 0};  // 0xAARRGGBB, as SDL's ARGB8888
inline constexpr PictureFormat RgbaBytes = {0, 8, 16};   // bytes R, G, B, A in memory, as a canvas

std::uint32_t PicturePixel(const PictureFormat& format, int red, int green, int blue);

// The picture lines [first, end) changed since the last present; empty when first == end.
struct ChangedLines {
  int first = 0, end = 0;
  void Add(int addedFirst, int addedEnd);
  bool Empty() const { return first == end; }
};

// A window's picture: width pixels a line, height framebuffer lines each shown lineRepeat times,
// and the whole shown `scale` times larger (each pixel a scale x scale block).
struct WindowPicture {
  PictureFormat format;
  int width, height, lineRepeat;
  PixelTable colours;  // the palette as picture pixels
  ChangedLines changed;
  int scale = 1;
};

// At scale 1.
void StartWindowPicture(WindowPicture* picture, const PictureFormat& format, int width, int height,
                        int lineRepeat);
// The scale of the lines ShowBand writes from now on, at least 1.
void SetPictureScale(WindowPicture* picture, int scale);
// Palette entries 0 to count - 1 (at most 256) as picture pixels; the others stay.
void SetPictureColours(WindowPicture* picture, const Rgb* colours, int count);
// The band's lines into picture lines from `lines` on (picture line 0), `step` pixels from one
// picture line to the next: each framebuffer line converted (1 byte a pixel through the colours,
// 2 RGB 5-6-5, 4 XRGB 8-8-8-8) and repeated. At a scale above 1 the lines written are those of
// the enlarged picture (width x scale pixels, each line lineRepeat x scale times), in the same
// pass: each stretch of a line converted into a buffer that stays in the cache and widened from
// it straight onto the first line it covers, which is then copied onto the others. Lines outside
// the picture are left out; the lines shown join the changed band (in lines of the picture at
// scale 1).
void ShowBand(WindowPicture* picture, const FramebufferBand& band, std::uint32_t* lines,
              std::size_t step);

#include "screen/window/window_picture.h"

#include <algorithm>
#include <cstring>

std::uint32_t PicturePixel(const PictureFormat& f, int red, int green, int blue) {
  const std::uint32_t colour = std::uint32_t(red & 0xFF) << f.redShift |
                               std::uint32_t(green & 0xFF) << f.greenShift |
                               std::uint32_t(blue & 0xFF) << f.blueShift;
  const int alphaShift = 48 - f.redShift - f.greenShift - f.blueShift;  // the shift left over
  return colour | 0xFFu << alphaShift;
}

void ChangedLines::Add(int addedFirst, int addedEnd) {
  if (addedFirst >= addedEnd) return;
  if (Empty()) {
    first = addedFirst;
    end = addedEnd;
    return;
  }
  first = std::min(first, addedFirst);
  end = std::max(end, addedEnd);
}

void StartWindowPicture(WindowPicture* p, const PictureFormat& format, int width, int height,
                        int lineRepeat) {
  p->format = format;
  p->width = width;
  p->height = height;
  p->lineRepeat = lineRepeat;
  std::uint32_t black[256];
  std::fill_n(black, 256, PicturePixel(format, 0, 0, 0));
  FillPixelTable(&p->colours, black);
  p->changed = {};
  p->scale = 1;
}

void SetPictureScale(WindowPicture* p, int scale) { p->scale = scale < 1 ? 1 : scale; }

void SetPictureColours(WindowPicture* p, const Rgb* colours, int count) {
  std::uint32_t entries[256];
  std::memcpy(entries, p->colours.entries, sizeof entries);
  for (int i = 0; i < count && i < 256; ++i)
    entries[i] = PicturePixel(p->format, colours[i].red, colours[i].green, colours[i].blue);
  FillPixelTable(&p->colours, entries);
}

namespace {

// n pixels of a framebuffer line into picture pixels.
void ConvertPixels(const WindowPicture& p, const std::uint8_t* from, int bytesPerPixel, int n,
                   std::uint32_t* to) {
  if (bytesPerPixel == 1) return ConvertIndexedPixels(to, from, n, p.colours);
  const bool argb = p.format.redShift == ArgbPixels.redShift &&
                    p.format.greenShift == ArgbPixels.greenShift &&
                    p.format.blueShift == ArgbPixels.blueShift;
  if (bytesPerPixel == 4 && argb) {
    // XRGB is ARGB with alpha made opaque.
    for (int x = 0; x < n; ++x) {
      std::uint32_t v;
      std::memcpy(&v, from + 4 * x, 4);
      to[x] = v | 0xFF000000u;
    }
    return;
  }
  for (int x = 0; x < n; ++x) {
    if (bytesPerPixel == 2) {
      std::uint16_t v;
      std::memcpy(&v, from + 2 * x, 2);
      const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
      to[x] = PicturePixel(p.format, r * 255 / 31, g * 255 / 63, b * 255 / 31);
    } else {
      std::uint32_t v;
      std::memcpy(&v, from + 4 * x, 4);
      to[x] = PicturePixel(p.format, v >> 16, v >> 8, v);
    }
  }
}

// Pixels converted at a time before they are widened: their 256 bytes stay in the cache.
constexpr int kStretch = 64;

}  // namespace

void ShowBand(WindowPicture* p, const FramebufferBand& band, std::uint32_t* lines,
              std::size_t step) {
  const std::size_t width = static_cast<std::size_t>(p->width);
  const int scale = p->scale;
  const int copies = p->lineRepeat * scale;  // picture lines of one framebuffer line
  for (int line = 0; line < band.lines; ++line) {
    const int y = band.first + line;
    if (y < 0 || y >= p->height) continue;
    std::uint32_t* to = lines + static_cast<std::size_t>(y) * copies * step;
    const std::uint8_t* from = band.pixels + static_cast<std::size_t>(line) * band.pitch;
    if (scale == 1) {
      ConvertPixels(*p, from, band.bytesPerPixel, p->width, to);
      for (int r = 1; r < p->lineRepeat; ++r)
        std::memcpy(to + r * step, to, width * sizeof(std::uint32_t));
      continue;
    }
    // The first of the surface lines is widened from the stretches, the others copied from it
    // by memcpy, whose long copies write the surface without reading it into the cache first
    // (measured faster than storing each widened register on every line).
    alignas(64) std::uint32_t stretch[kStretch];
    for (int x = 0; x < p->width; x += kStretch) {
      const int n = std::min(kStretch, p->width - x);
      ConvertPixels(*p, from + static_cast<std::size_t>(x) * band.bytesPerPixel, band.bytesPerPixel,
                    n, stretch);
      WidenPixels(to + static_cast<std::size_t>(x) * scale, step, 1, stretch, n, scale);
    }
    for (int r = 1; r < copies; ++r)
      std::memcpy(to + r * step, to, width * scale * sizeof(std::uint32_t));
  }
  const int first = std::max(band.first, 0), end = std::min(band.first + band.lines, p->height);
  p->changed.Add(first * p->lineRepeat, end * p->lineRepeat);
}

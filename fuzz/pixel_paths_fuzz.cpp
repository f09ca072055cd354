// Random runs of cells and lines of pixels, drawn and converted by every path this processor
// supports: each must give exactly the pixels of the plain path, and none may touch a byte
// beside its run (the pictures carry a margin that must stay as it was).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screen/pixels/cell_blit.h"
#include "screen/pixels/pixel_convert.h"
#include "screen/pixels/pixel_path.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

constexpr int kMargin = 64;

// Reads bytes from the input, zeros once it runs out.
struct Input {
  const std::uint8_t* data;
  size_t size;
  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

void DrawRun(Input& in) {
  const int heights[] = {8, 14, 16};
  const int h = heights[in.Byte() % 3];
  const std::uint8_t foreground = in.Byte(), background = in.Byte();
  const int column = in.Byte() % 80;
  const int count = 1 + in.Byte() % (80 - column);
  const int misalign = in.Byte() % 64;  // where the framebuffer line starts
  std::vector<std::uint8_t> glyphs(256 * h);
  for (auto& g : glyphs) g = in.Byte();
  std::uint8_t codes[80];
  for (int i = 0; i < count; ++i) codes[i] = in.Byte();

  const std::size_t pitch = 640 + 2 * kMargin;
  std::uint64_t expanded[256];
  ExpandRowBytes(foreground, background, expanded);
  std::vector<std::uint8_t> want(pitch * (h + 2) + 64, 0x5A);
  auto draw = [&](PixelPath path, std::vector<std::uint8_t>& picture) {
    std::uint8_t* cell = picture.data() + misalign + pitch + kMargin + column * 8;
    DrawCellRunWith(
        path, {cell, pitch, glyphs.data(), h, codes, count, foreground, background, expanded});
  };
  draw(PixelPath::Scalar, want);
  for (PixelPath path : AllPixelPaths) {
    if (path == PixelPath::Scalar || !PixelPathSupported(path)) continue;
    std::vector<std::uint8_t> got(want.size(), 0x5A);
    draw(path, got);
    Check(got == want);
  }
}

void ConvertLine(Input& in) {
  const int n = in.Byte() | (in.Byte() & 3) << 8;  // up to 1023 pixels
  const int offset = in.Byte() % 16;
  const int range = in.Byte() % 2 ? 16 : 256;  // mostly 16-colour lines, or any index
  std::uint32_t entries[256];
  for (auto& entry : entries)
    entry =
        in.Byte() | in.Byte() << 8 | in.Byte() << 16 | static_cast<std::uint32_t>(in.Byte()) << 24;
  PixelTable table;
  FillPixelTable(&table, entries);
  std::vector<std::uint8_t> from(n + offset);
  for (auto& b : from) b = static_cast<std::uint8_t>(in.Byte() % range);
  std::vector<std::uint32_t> want(n + offset + 8, 0xA5A5A5A5u);
  ConvertIndexedPixelsWith(PixelPath::Scalar, want.data() + offset, from.data() + offset, n, table);
  for (PixelPath path : AllPixelPaths) {
    if (path == PixelPath::Scalar || !PixelPathSupported(path)) continue;
    std::vector<std::uint32_t> got(want.size(), 0xA5A5A5A5u);
    ConvertIndexedPixelsWith(path, got.data() + offset, from.data() + offset, n, table);
    Check(got == want);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Input in{data, size};
  if (in.Byte() % 2)
    DrawRun(in);
  else
    ConvertLine(in);
  return 0;
}

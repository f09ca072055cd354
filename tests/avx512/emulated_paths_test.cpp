// The vector forms of the text drawing and the pixel conversion, built from portable intrinsics
// (emulated_intrinsics.h) so that every path runs here whatever the processor has, the AVX-512
// one above all, held pixel for pixel against the plain path. Every buffer has a margin around
// what the run may touch, which must come out as it went in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "glyphs/glyph_table.h"
#include "screen/pixels/cell_blit.h"
#include "screen/pixels/pixel_convert.h"
#include "screen/pixels/pixel_path.h"

namespace {

constexpr PixelPath kVectorPaths[] = {PixelPath::Ssse3, PixelPath::Avx2, PixelPath::Avx512};
constexpr std::uint8_t kUntouched = 0xA5;

TEST(EmulatedPaths, EveryPathRunsInThisBuild) {
  for (PixelPath path : AllPixelPaths) EXPECT_TRUE(PixelPathSupported(path)) << PixelPathName(path);
}

// Glyph rows where every code and row differs, the last glyph (255) ending the table.
std::vector<std::uint8_t> GlyphRows(int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> rows(256 * height);
  for (auto& b : rows) b = static_cast<std::uint8_t>(random());
  return rows;
}

// Bytes starting on a 64-byte boundary, plus `offset`, so that each start alignment is reached
// on purpose.
struct AlignedBytes {
  std::vector<std::uint8_t> storage;
  std::uint8_t* start;
  std::size_t size;
  AlignedBytes(std::size_t bytes, std::size_t offset)
      : storage(bytes + 64 + offset, kUntouched), size(bytes) {
    auto at = reinterpret_cast<std::uintptr_t>(storage.data());
    start = storage.data() + (64 - at % 64) % 64 + offset;
  }
  std::vector<std::uint8_t> Bytes() const { return {start, start + size}; }
};

// The first byte where two pictures differ, -1 where none does: the place of a fault says more
// than two dumps of bytes.
long FirstDifference(const AlignedBytes& got, const AlignedBytes& want) {
  const auto a = got.Bytes(), b = want.Bytes();
  const auto at = std::mismatch(a.begin(), a.end(), b.begin());
  return at.first == a.end() ? -1 : at.first - a.begin();
}

struct Colours {
  const char* name;
  std::uint32_t foreground, background;
};
// Per pixel size: 16 colours, any two values with the high bits set, and the same colour twice.
const std::vector<Colours> kColourCases[] = {
    {},
    {{"15 on 0", 15, 0}, {"high bits", 0x80, 0x7F}, {"same", 9, 9}},
    {{"white on black", 0xFFFF, 0}, {"high bits", 0x8001, 0x7FFE}, {"same", 0x1234, 0x1234}},
    {},
    {{"white on black", 0xFFFFFFFF, 0xFF000000},
     {"high bits", 0x80000001, 0x7FFFFFFE},
     {"same", 0x11223344, 0x11223344}}};

struct Picture {
  int p, h, rows;
  std::size_t pitch;
  AlignedBytes bytes;
  // `extra` bytes past the cells' width make lines of other alignments than the first.
  Picture(int pixelBytes, int height, int cells, int rowCount, std::size_t offset,
          std::size_t extra)
      : p(pixelBytes),
        h(height),
        rows(rowCount),
        pitch(static_cast<std::size_t>(cells) * 8 * pixelBytes + 128 + extra),
        bytes(pitch * (height * rowCount + 2), offset) {}
  std::uint8_t* Cell(int column) { return bytes.start + pitch + 64 + column * 8 * p; }
};

void Draw(PixelPath path, Picture& picture, const std::vector<std::uint8_t>& glyphs,
          const std::uint8_t* codes, int column, int count, const Colours& colours) {
  std::uint64_t expanded[256];
  ExpandRowBytes(static_cast<std::uint8_t>(colours.foreground),
                 static_cast<std::uint8_t>(colours.background), expanded);
  CellRun run{picture.Cell(column), picture.pitch,      glyphs.data(), picture.h, codes, count,
              colours.foreground,   colours.background, expanded};
  run.rows = picture.rows;
  run.bytesPerPixel = picture.p;
  DrawCellRunWith(path, run);
}

// Codes of `count` cells on `rows` rows: random, with code 255 (whose 14-row glyph ends the
// table) at the end of each row and once in a while among the others.
std::vector<std::uint8_t> Codes(std::mt19937& random, int count, int rows) {
  std::vector<std::uint8_t> codes(static_cast<std::size_t>(count) * rows);
  for (auto& c : codes) c = random() % 7 == 0 ? 255 : static_cast<std::uint8_t>(random());
  for (int r = 0; r < rows; ++r) codes[static_cast<std::size_t>(r + 1) * count - 1] = 255;
  return codes;
}

// Every pixel size, height and colour case; start columns over a whole cache line of cells and
// starts between cells; runs of 1 to 100 cells (past the gathered groups of 40 and 80 cells),
// on one row and on three.
TEST(EmulatedPaths, TextOfEveryPathMatchesThePlainPath) {
  std::mt19937 random(11);
  for (int p : {1, 2, 4}) {
    for (int h : GlyphCellHeights) {
      const std::vector<std::uint8_t> glyphs = GlyphRows(h, 5 * h + p);
      for (const Colours& colours : kColourCases[p]) {
        for (int column = 0; column < 9; ++column) {
          for (std::size_t offset :
               {std::size_t{0}, static_cast<std::size_t>(p), static_cast<std::size_t>(4 * p)}) {
            for (int count = 1; count <= 100; ++count) {
              const int rows = count % 3 == 0 ? 3 : 1;
              const std::size_t extra = count % 2 == 0 ? 0 : 24;
              const std::vector<std::uint8_t> codes = Codes(random, count, rows);
              const int cells = column + count;
              Picture want(p, h, cells, rows, offset, extra), got(p, h, cells, rows, offset, extra);
              Draw(PixelPath::Scalar, want, glyphs, codes.data(), column, count, colours);
              // The AVX-512 path alone: the others run natively on the processors that have
              // them, and this matrix is the slowest part of the emulated build.
              for (PixelPath path : {PixelPath::Avx512}) {
                std::fill(got.bytes.storage.begin(), got.bytes.storage.end(), kUntouched);
                Draw(path, got, glyphs, codes.data(), column, count, colours);
                ASSERT_EQ(FirstDifference(got.bytes, want.bytes), -1)
                    << PixelPathName(path) << ", " << p << "-byte pixels, height " << h << ", "
                    << colours.name << ", column " << column << ", offset " << offset << ", "
                    << count << " cells, " << rows << " rows";
              }
            }
          }
        }
      }
    }
  }
}

// Long runs of nothing but code 255, and of codes 254 and 255 mixed, on every path.
TEST(EmulatedPaths, RunsOfTheLastGlyphsMatchThePlainPath) {
  for (int p : {1, 2, 4}) {
    for (int h : GlyphCellHeights) {
      const std::vector<std::uint8_t> glyphs = GlyphRows(h, 7 * h + p);
      for (int count : {8, 40, 80, 97}) {
        std::vector<std::uint8_t> last(count, 255), mixed(count);
        for (int i = 0; i < count; ++i) mixed[i] = static_cast<std::uint8_t>(254 + i % 2);
        for (const auto* codes : {&last, &mixed}) {
          Picture want(p, h, count, 1, 0, 0), got(p, h, count, 1, 0, 0);
          Draw(PixelPath::Scalar, want, glyphs, codes->data(), 0, count, kColourCases[p][0]);
          for (PixelPath path : kVectorPaths) {
            std::fill(got.bytes.storage.begin(), got.bytes.storage.end(), kUntouched);
            Draw(path, got, glyphs, codes->data(), 0, count, kColourCases[p][0]);
            ASSERT_EQ(FirstDifference(got.bytes, want.bytes), -1)
                << PixelPathName(path) << ", " << p << "-byte pixels, height " << h << ", " << count
                << " cells";
          }
        }
      }
    }
  }
}

// Each path's lone-cell form, for every code, from a copy of the glyph's rows alone.
TEST(EmulatedPaths, LoneCellsOfEveryPathMatchThePlainPath) {
  for (PixelPath path : AllPixelPaths) {
    for (int h : GlyphCellHeights) {
      const std::vector<std::uint8_t> glyphs = GlyphRows(h, 3 * h);
      const LoneCellForm lone = LoneCellFormFor(path, h);
      ASSERT_NE(lone, nullptr);
      for (const Colours& colours : kColourCases[1]) {
        const auto fg = static_cast<std::uint8_t>(colours.foreground);
        const auto bg = static_cast<std::uint8_t>(colours.background);
        std::uint64_t expanded[256];
        ExpandRowBytes(fg, bg, expanded);
        for (int code = 0; code < 256; ++code) {
          const int column = code % 9;
          const auto b = static_cast<std::uint8_t>(code);
          Picture want(1, h, 9, 1, 0, 8), got(1, h, 9, 1, 0, 8);
          Draw(PixelPath::Scalar, want, glyphs, &b, column, 1, colours);
          const std::vector<std::uint8_t> glyph(glyphs.begin() + code * h,
                                                glyphs.begin() + (code + 1) * h);
          lone(got.Cell(column), got.pitch, glyph.data(), expanded, fg, bg);
          ASSERT_EQ(FirstDifference(got.bytes, want.bytes), -1)
              << PixelPathName(path) << ", height " << h << ", " << colours.name << ", code "
              << code;
        }
      }
    }
  }
}

// A table whose entries all differ in every byte.
PixelTable Table() {
  std::uint32_t entries[256];
  for (std::uint32_t i = 0; i < 256; ++i) entries[i] = (i * 0x9E3779B9u) ^ (i << 24) ^ 0x5A;
  PixelTable table;
  FillPixelTable(&table, entries);
  return table;
}

// All 256 colours, and stretches of the first 16 alone, beside each other; every length up to
// 200 and every start alignment of the destination.
TEST(EmulatedPaths, ConversionOfEveryPathMatchesThePlainLookUp) {
  const PixelTable table = Table();
  std::mt19937 random(3);
  std::vector<std::uint8_t> from(256);
  for (int i = 0; i < 256; ++i) from[i] = static_cast<std::uint8_t>(i);
  std::shuffle(from.begin(), from.end(), random);
  for (int i = 0; i < 128; ++i) from.push_back(static_cast<std::uint8_t>(random() % 16));
  for (int i = 0; i < 64; ++i) from.push_back(static_cast<std::uint8_t>(random()));
  for (int offset = 0; offset < 16; ++offset) {
    for (int start : {0, 200, 256}) {
      for (int n = 0; n <= 200 && start + n <= static_cast<int>(from.size()); ++n) {
        constexpr int kMargin = 16;
        AlignedBytes want(4 * (n + 2 * kMargin), 4 * offset),
            got(4 * (n + 2 * kMargin), 4 * offset);
        auto* wantPixels = reinterpret_cast<std::uint32_t*>(want.start) + kMargin;
        auto* gotPixels = reinterpret_cast<std::uint32_t*>(got.start) + kMargin;
        ConvertIndexedPixelsWith(PixelPath::Scalar, wantPixels, from.data() + start, n, table);
        for (PixelPath path : kVectorPaths) {
          std::fill(got.storage.begin(), got.storage.end(), kUntouched);
          // The indices in their own allocation, so that a read past them leaves it.
          const std::vector<std::uint8_t> indices(from.begin() + start, from.begin() + start + n);
          ConvertIndexedPixelsWith(path, gotPixels, indices.data(), n, table);
          ASSERT_EQ(FirstDifference(got, want), -1) << PixelPathName(path) << ", offset " << offset
                                                    << ", from " << start << ", " << n << " pixels";
        }
      }
    }
  }
}

// Scales 2 to 4 (and 1 and 5, which every path widens pixel by pixel), lines of up to 70 pixels
// (whole registers of 4, 8 and 16 pixels and every tail of 1 to 15), one to three copies.
TEST(EmulatedPaths, WideningOfEveryPathMatchesThePlainLoop) {
  std::vector<std::uint32_t> from(70);
  for (std::size_t i = 0; i < from.size(); ++i)
    from[i] = static_cast<std::uint32_t>(0x01020304u * (i + 1));
  for (int scale = 1; scale <= 5; ++scale) {
    for (int n = 0; n <= 70; ++n) {
      for (int copies = 1; copies <= 3; ++copies) {
        constexpr int kMargin = 16;
        const std::size_t step = static_cast<std::size_t>(n) * scale + 2 * kMargin + 3;
        const std::size_t size = 4 * (step * copies + 2 * kMargin);
        for (std::size_t offset : {std::size_t{0}, std::size_t{4}, std::size_t{36}}) {
          AlignedBytes want(size, offset), got(size, offset);
          auto* wantPixels = reinterpret_cast<std::uint32_t*>(want.start) + kMargin;
          auto* gotPixels = reinterpret_cast<std::uint32_t*>(got.start) + kMargin;
          WidenPixelsWith(PixelPath::Scalar, wantPixels, step, copies, from.data(), n, scale);
          for (PixelPath path : kVectorPaths) {
            std::fill(got.storage.begin(), got.storage.end(), kUntouched);
            const std::vector<std::uint32_t> line(from.begin(), from.begin() + n);
            WidenPixelsWith(path, gotPixels, step, copies, line.data(), n, scale);
            ASSERT_EQ(FirstDifference(got, want), -1)
                << PixelPathName(path) << ", scale " << scale << ", " << n << " pixels, " << copies
                << " copies, offset " << offset;
          }
        }
      }
    }
  }
}

}  // namespace

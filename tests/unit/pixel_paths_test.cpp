// The vector forms of cell drawing and pixel conversion against the plain loops: every path this
// processor supports must give the same pixels for every cell height, pixel size (one, two and
// four bytes), kind of colour values, every start column and run length of an 80-column row, and
// must not touch a pixel beside the run. GLIFOZA_SIMD narrows the path chosen at start (ctest runs
// this file once per value).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "screen/graphics_screen.h"
#include "screen/pixels/cell_blit.h"
#include "screen/pixels/pixel_convert.h"
#include "screen/pixels/pixel_path.h"
#include "support/byte_rules.h"
#include "support/graphics_fixture.h"
#include "support/recording_screen.h"

namespace {

std::vector<PixelPath> SupportedPaths() {
  std::vector<PixelPath> paths;
  for (PixelPath p : AllPixelPaths)
    if (PixelPathSupported(p)) paths.push_back(p);
  return paths;
}

// Glyph rows where every code and row differs, and both the first and the last glyph are busy.
std::vector<std::uint8_t> GlyphRows(int height, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> rows(256 * height);
  for (auto& b : rows) b = static_cast<std::uint8_t>(random());
  return rows;
}

constexpr int kColumns = 80, kGuard = 64;
constexpr std::uint8_t kUntouched = 0xA5;

// A framebuffer of one text row, with a margin on every side that must stay untouched.
struct RowPicture {
  int height;
  std::size_t pitch = kColumns * 8 + 2 * kGuard;
  std::vector<std::uint8_t> pixels;
  explicit RowPicture(int h) : height(h), pixels(pitch * (h + 2), kUntouched) {}
  std::uint8_t* Cell(int column) { return pixels.data() + pitch + kGuard + column * 8; }
};

struct Colours {
  const char* name;
  std::uint8_t foreground, background;
};
// The 16-colour screens draw 15 on 0; a 256-colour screen may draw any value on any other, and a
// foreground equal to the background must give a plain cell.
constexpr Colours kColourCases[] = {
    {"16 colours", 15, 0}, {"256 colours", 200, 37}, {"high bits", 0x80, 0x7F}, {"same", 9, 9}};

void Draw(PixelPath path, RowPicture& picture, const std::vector<std::uint8_t>& glyphs,
          const std::uint8_t* codes, int column, int count, const Colours& colours) {
  std::uint64_t expanded[256];
  ExpandRowBytes(colours.foreground, colours.background, expanded);
  DrawCellRunWith(path, {picture.Cell(column), picture.pitch, glyphs.data(), picture.height, codes,
                         count, colours.foreground, colours.background, expanded});
}

TEST(CellBlit, PlainPathDrawsEachBitInTheForegroundLeftmostFirst) {
  for (int h : GlyphCellHeights) {
    const std::vector<std::uint8_t> glyphs = GlyphRows(h, 1);
    std::uint8_t codes[kColumns];
    for (int i = 0; i < kColumns; ++i) codes[i] = static_cast<std::uint8_t>(255 - 3 * i);
    RowPicture picture(h);
    Draw(PixelPath::Scalar, picture, glyphs, codes, 0, kColumns, kColourCases[1]);
    for (int i = 0; i < kColumns; ++i)
      for (int r = 0; r < h; ++r)
        for (int k = 0; k < 8; ++k) {
          const bool set = (glyphs[codes[i] * h + r] >> k) & 1;
          ASSERT_EQ(picture.Cell(i)[r * picture.pitch + k], set ? 200 : 37)
              << "height " << h << " cell " << i << " row " << r << " pixel " << k;
        }
  }
}

TEST(CellBlit, EveryPathMatchesThePlainPathForEveryColumnAndRunLength) {
  std::mt19937 random(7);
  for (PixelPath path : SupportedPaths()) {
    if (path == PixelPath::Scalar) continue;
    for (int h : GlyphCellHeights) {
      const std::vector<std::uint8_t> glyphs = GlyphRows(h, h);
      for (const Colours& colours : kColourCases) {
        for (int column = 0; column < kColumns; ++column) {
          for (int count = 1; column + count <= kColumns; ++count) {
            std::uint8_t codes[kColumns];
            for (int i = 0; i < count; ++i) codes[i] = static_cast<std::uint8_t>(random());
            codes[count - 1] = 255;  // the last glyph of the table, at the end of the run
            RowPicture want(h), got(h);
            Draw(PixelPath::Scalar, want, glyphs, codes, column, count, colours);
            Draw(path, got, glyphs, codes, column, count, colours);
            ASSERT_EQ(got.pixels, want.pixels)
                << PixelPathName(path) << ", height " << h << ", " << colours.name << ", column "
                << column << ", " << count << " cells";
          }
        }
      }
    }
  }
}

// A lone cell drawn by each path's own form gives the pixels of a run of one on the plain path
// and touches nothing beside its cell: every code (255 is the last glyph of a table that ends
// exactly there), every colour case, every start column.
TEST(CellBlit, EveryPathsLoneCellMatchesThePlainPath) {
  for (PixelPath path : SupportedPaths()) {
    for (int h : GlyphCellHeights) {
      const std::vector<std::uint8_t> glyphs = GlyphRows(h, 3 * h);
      const LoneCellForm lone = LoneCellFormFor(path, h);
      ASSERT_NE(lone, nullptr);
      for (const Colours& colours : kColourCases) {
        std::uint64_t expanded[256];
        ExpandRowBytes(colours.foreground, colours.background, expanded);
        for (int code = 0; code < 256; ++code) {
          const int column = code % kColumns;
          const auto b = static_cast<std::uint8_t>(code);
          RowPicture want(h), got(h);
          Draw(PixelPath::Scalar, want, glyphs, &b, column, 1, colours);
          // The glyph from a copy of its rows alone, so a read past them leaves the allocation.
          const std::vector<std::uint8_t> glyph(glyphs.begin() + code * h,
                                                glyphs.begin() + (code + 1) * h);
          lone(got.Cell(column), got.pitch, glyph.data(), expanded, colours.foreground,
               colours.background);
          ASSERT_EQ(got.pixels, want.pixels) << PixelPathName(path) << ", height " << h << ", "
                                             << colours.name << ", code " << code;
        }
      }
    }
  }
}

// Runs longer than a screen row on a framebuffer whose lines start on a cache line, as a
// screen's do: the vector forms take such runs in groups of eight cells and gather several
// groups at once, so the lengths sit on both sides of every such count, each start column
// before the first aligned cell, and code 255 (whose glyph ends the table) anywhere or nowhere.
TEST(CellBlit, LongRunsOnAlignedLinesMatchThePlainPath) {
  constexpr int kWide = 208;
  struct AlignedRow {
    int height;
    std::size_t pitch = kWide * 8 + 2 * kGuard;
    std::vector<std::uint8_t> storage;
    std::uint8_t* first;
    explicit AlignedRow(int h) : height(h), storage(pitch * (h + 2) + 64, kUntouched) {
      const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
      first = storage.data() + (64 - address % 64) % 64;
    }
    std::uint8_t* Cell(int column) { return first + pitch + kGuard + column * 8; }
    std::vector<std::uint8_t> Pixels() const {
      return std::vector<std::uint8_t>(first, first + pitch * (height + 2));
    }
  };
  const int lengths[] = {7,  8,  9,  15, 16, 17, 39,  40,  41,  63,  64,  65,  79,
                         80, 81, 87, 88, 89, 96, 119, 120, 121, 159, 160, 161, 200};
  enum Where { Nowhere, First, Middle, Last, Everywhere };
  std::mt19937 random(5);
  for (PixelPath path : SupportedPaths()) {
    if (path == PixelPath::Scalar) continue;
    for (int h : GlyphCellHeights) {
      const std::vector<std::uint8_t> glyphs = GlyphRows(h, 100 + h);
      for (int column = 0; column < 9; ++column)
        for (int count : lengths)
          for (Where where : {Nowhere, First, Middle, Last, Everywhere}) {
            std::uint8_t codes[kWide];
            for (int i = 0; i < count; ++i) codes[i] = static_cast<std::uint8_t>(random() % 255);
            if (where == First) codes[0] = 255;
            if (where == Middle) codes[count / 2] = 255;
            if (where == Last) codes[count - 1] = 255;
            if (where == Everywhere)
              for (int i = 0; i < count; i += 3) codes[i] = 255;
            std::uint64_t expanded[256];
            ExpandRowBytes(200, 37, expanded);
            AlignedRow want(h), got(h);
            DrawCellRunWith(PixelPath::Scalar, {want.Cell(column), want.pitch, glyphs.data(), h,
                                                codes, count, 200, 37, expanded});
            DrawCellRunWith(path, {got.Cell(column), got.pitch, glyphs.data(), h, codes, count, 200,
                                   37, expanded});
            ASSERT_EQ(got.Pixels(), want.Pixels())
                << PixelPathName(path) << ", height " << h << ", column " << column << ", " << count
                << " cells, code 255 at " << where;
          }
    }
  }
}

// Runs of several rows, on pitches wider than the rows, from an aligned column and from one
// that is not, against the plain path row by row; the margins beside and below stay as they were.
TEST(CellBlit, RunsOfSeveralRowsMatchThePlainPathRowByRow) {
  struct Shape {
    int count, rows;
  };
  const Shape shapes[] = {{80, 2}, {80, 4}, {80, 13}, {40, 9}, {50, 7},  {8, 40},
                          {9, 36}, {63, 6}, {64, 5},  {65, 5}, {127, 3}, {200, 2}};
  std::mt19937 random(21);
  for (PixelPath path : SupportedPaths())
    for (int h : GlyphCellHeights) {
      const std::vector<std::uint8_t> glyphs = GlyphRows(h, 300 + h);
      std::uint64_t expanded[256];
      ExpandRowBytes(200, 37, expanded);
      for (const Shape& shape : shapes)
        for (int column : {0, 3}) {
          const std::size_t pitch = 8 * (shape.count + 3) + 2 * kGuard;
          const std::size_t lines = static_cast<std::size_t>(h) * shape.rows + 2;
          std::vector<std::uint8_t> want(pitch * lines + 64, kUntouched), got = want;
          std::vector<std::uint8_t> codes(static_cast<std::size_t>(shape.count) * shape.rows);
          for (auto& c : codes) c = static_cast<std::uint8_t>(random());
          codes[0] = 255;
          codes.back() = 0;
          const auto start = [&](std::vector<std::uint8_t>& pixels) {
            const auto address = reinterpret_cast<std::uintptr_t>(pixels.data());
            return pixels.data() + (64 - address % 64) % 64;
          };
          const auto first = [&](std::vector<std::uint8_t>& pixels) {
            return start(pixels) + pitch + kGuard + 8 * column;
          };
          for (int y = 0; y < shape.rows; ++y)
            DrawCellRunWith(PixelPath::Scalar,
                            {first(want) + y * h * pitch, pitch, glyphs.data(), h,
                             codes.data() + y * shape.count, shape.count, 200, 37, expanded});
          DrawCellRunWith(path, {first(got), pitch, glyphs.data(), h, codes.data(), shape.count,
                                 200, 37, expanded, shape.rows});
          std::uint8_t* gotEnd = start(got) + pitch * lines;
          std::uint8_t* differ = std::mismatch(start(got), gotEnd, start(want)).first;
          const std::size_t at = static_cast<std::size_t>(differ - start(got));
          ASSERT_TRUE(differ == gotEnd)
              << PixelPathName(path) << ", height " << h << ", " << shape.count << " cells x "
              << shape.rows << " rows from column " << column << ": byte " << at % pitch
              << " of line " << at / pitch << " of the buffer";
        }
    }
}

// A run of a height no glyph table has (12 rows, 20 rows) is drawn by no path: its glyphs would
// be read from outside a table of that height. Each path leaves the picture as it was.
TEST(CellBlit, AHeightWithoutATableDrawsNothing) {
  for (PixelPath path : SupportedPaths())
    for (int h : {12, 20, 0}) {
      const std::vector<std::uint8_t> glyphs = GlyphRows(h > 0 ? h : 1, 1);
      std::uint8_t codes[kColumns] = {255, 1, 2, 3};
      RowPicture picture(h > 0 ? h : 1);
      const std::vector<std::uint8_t> before = picture.pixels;
      std::uint64_t expanded[256];
      ExpandRowBytes(15, 0, expanded);
      DrawCellRunWith(
          path, {picture.Cell(0), picture.pitch, glyphs.data(), h, codes, 4, 15, 0, expanded});
      EXPECT_EQ(picture.pixels, before) << PixelPathName(path) << ", height " << h;
    }
}

// ---- Pixels of two and four bytes ----

// A framebuffer of one text row of `bytes`-byte pixels, its lines starting on a cache line (as a
// screen's do), with a margin on every side that must stay untouched.
struct WideRow {
  static constexpr int kMaxShift = 8;  // how far a test may move `first` on
  int height, bytes, columns;
  std::size_t pitch;
  std::vector<std::uint8_t> storage;
  std::uint8_t* first;
  WideRow(int h, int b, int c = kColumns)
      : height(h),
        bytes(b),
        columns(c),
        pitch(static_cast<std::size_t>(c) * 8 * b + 2 * kGuard),
        storage(pitch * (h + 2) + 64 + kMaxShift, kUntouched) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
    first = storage.data() + (64 - address % 64) % 64;
  }
  std::uint8_t* Cell(int column) { return first + pitch + kGuard + column * 8 * bytes; }
  std::vector<std::uint8_t> Pixels() const {
    return std::vector<std::uint8_t>(first, first + pitch * (height + 2));
  }
  std::uint32_t At(int column, int row, int k) {
    std::uint32_t v = 0;
    std::memcpy(&v, Cell(column) + row * pitch + k * bytes, static_cast<std::size_t>(bytes));
    return v;
  }
};

struct WideColours {
  const char* name;
  int bytes;
  std::uint32_t foreground, background;
};
// White on black, colours whose bytes all differ, the top bit of each byte set in one colour and
// clear in the other, and a foreground equal to the background.
constexpr WideColours kWideColourCases[] = {
    {"16-bit white on black", 2, 0xFFFF, 0},         {"16-bit red on green", 2, 0xF800, 0x07E0},
    {"16-bit high bits", 2, 0x8001, 0x7FFE},         {"16-bit same", 2, 0x1234, 0x1234},
    {"32-bit white on black", 4, 0xFFFFFF, 0},       {"32-bit colours", 4, 0x00FF8040, 0x00123456},
    {"32-bit high bits", 4, 0x80808001, 0x7F7F7FFE}, {"32-bit same", 4, 0x00ABCDEF, 0x00ABCDEF},
};

void DrawWide(PixelPath path, WideRow& picture, const std::vector<std::uint8_t>& glyphs,
              const std::uint8_t* codes, int column, int count, const WideColours& colours,
              int rows = 1) {
  CellRun run{picture.Cell(column),
              picture.pitch,
              glyphs.data(),
              picture.height,
              codes,
              count,
              colours.foreground,
              colours.background,
              nullptr,
              rows};
  run.bytesPerPixel = colours.bytes;
  DrawCellRunWith(path, run);
}

TEST(CellBlitWide, PlainPathDrawsEachBitInTheForegroundLeftmostFirst) {
  for (const WideColours& colours : kWideColourCases)
    for (int h : GlyphCellHeights) {
      const std::vector<std::uint8_t> glyphs = GlyphRows(h, 2);
      std::uint8_t codes[kColumns];
      for (int i = 0; i < kColumns; ++i) codes[i] = static_cast<std::uint8_t>(255 - 3 * i);
      WideRow picture(h, colours.bytes);
      DrawWide(PixelPath::Scalar, picture, glyphs, codes, 0, kColumns, colours);
      for (int i = 0; i < kColumns; ++i)
        for (int r = 0; r < h; ++r)
          for (int k = 0; k < 8; ++k) {
            const bool set = (glyphs[codes[i] * h + r] >> k) & 1;
            ASSERT_EQ(picture.At(i, r, k), set ? colours.foreground : colours.background)
                << colours.name << ", height " << h << " cell " << i << " row " << r << " pixel "
                << k;
          }
    }
}

// Every start column and run length of an 80-column row (code 255, whose glyph ends the table,
// last), on lines that start on a cache line and on lines that start 4 and 8 bytes after one.
TEST(CellBlitWide, EveryPathMatchesThePlainPathForEveryColumnAndRunLength) {
  std::mt19937 random(17);
  for (PixelPath path : SupportedPaths()) {
    if (path == PixelPath::Scalar) continue;
    for (int h : GlyphCellHeights) {
      const std::vector<std::uint8_t> glyphs = GlyphRows(h, 40 + h);
      for (const WideColours& colours : kWideColourCases)
        for (int shift : {0, 4, 8})
          for (int column = 0; column < kColumns; ++column)
            for (int count = 1; column + count <= kColumns; ++count) {
              std::uint8_t codes[kColumns];
              for (int i = 0; i < count; ++i) codes[i] = static_cast<std::uint8_t>(random());
              codes[count - 1] = 255;
              WideRow want(h, colours.bytes), got(h, colours.bytes);
              want.first += shift, got.first += shift;
              DrawWide(PixelPath::Scalar, want, glyphs, codes, column, count, colours);
              DrawWide(path, got, glyphs, codes, column, count, colours);
              ASSERT_EQ(got.Pixels(), want.Pixels())
                  << PixelPathName(path) << ", height " << h << ", " << colours.name
                  << ", lines shifted " << shift << ", column " << column << ", " << count
                  << " cells";
            }
    }
  }
}

// Lone cells (runs of one, as a single character is drawn) and long runs past every group size
// of the vector forms, code 255 anywhere or nowhere, in runs of several rows.
TEST(CellBlitWide, LoneCellsLongRunsAndSeveralRowsMatchThePlainPath) {
  constexpr int kWide = 208;
  const int lengths[] = {1, 7, 8, 9, 15, 16, 17, 39, 40, 41, 79, 80, 81, 119, 120, 121, 161, 200};
  std::mt19937 random(23);
  for (PixelPath path : SupportedPaths()) {
    if (path == PixelPath::Scalar) continue;
    for (int h : GlyphCellHeights) {
      const std::vector<std::uint8_t> glyphs = GlyphRows(h, 60 + h);
      for (const WideColours& colours : kWideColourCases)
        for (int column : {0, 1, 2, 3, 5})
          for (int count : lengths)
            for (int rows : {1, 3}) {
              if (column + count > kWide) continue;
              std::vector<std::uint8_t> codes(static_cast<std::size_t>(count) * rows);
              for (auto& c : codes) c = static_cast<std::uint8_t>(random() % 255);
              if (count % 3 == 0) codes[codes.size() / 2] = 255;
              if (count % 2 == 0) codes.back() = 255;
              WideRow want(h * rows, colours.bytes, kWide), got(h * rows, colours.bytes, kWide);
              // The plain path row by row, the path under test all rows in one run.
              for (int y = 0; y < rows; ++y) {
                CellRun run{want.Cell(column) + static_cast<std::size_t>(y) * h * want.pitch,
                            want.pitch,
                            glyphs.data(),
                            h,
                            codes.data() + y * count,
                            count,
                            colours.foreground,
                            colours.background,
                            nullptr};
                run.bytesPerPixel = colours.bytes;
                DrawCellRunWith(PixelPath::Scalar, run);
              }
              CellRun run{got.Cell(column), got.pitch, glyphs.data(),      h,
                          codes.data(),     count,     colours.foreground, colours.background,
                          nullptr,          rows};
              run.bytesPerPixel = colours.bytes;
              DrawCellRunWith(path, run);
              ASSERT_EQ(got.Pixels(), want.Pixels())
                  << PixelPathName(path) << ", height " << h << ", " << colours.name << ", column "
                  << column << ", " << count << " cells x " << rows << " rows";
            }
    }
  }
}

// A pixel size no screen has (3 bytes, 0, 8) is drawn by no path, and neither is a height
// without a table: each leaves the picture as it was.
TEST(CellBlitWide, APixelSizeOrHeightWithoutFormsDrawsNothing) {
  const std::vector<std::uint8_t> glyphs = GlyphRows(16, 1);
  std::uint8_t codes[4] = {255, 1, 2, 3};
  for (PixelPath path : SupportedPaths())
    for (int bytes : {0, 3, 5, 8, -1})
      for (int h : {16, 12}) {
        WideRow picture(16, 4);
        const std::vector<std::uint8_t> before = picture.Pixels();
        CellRun run{picture.Cell(0), picture.pitch, glyphs.data(), h, codes, 4, 1, 0, nullptr};
        run.bytesPerPixel = bytes;
        DrawCellRunWith(path, run);
        EXPECT_EQ(picture.Pixels(), before)
            << PixelPathName(path) << ", " << bytes << " bytes, height " << h;
      }
}

// Random tables and pictures of every length up to a few vectors, at every alignment of source
// and destination.
TEST(PixelConvert, EveryPathMatchesThePlainLookUp) {
  std::mt19937 random(11);
  std::uint32_t entries[256];
  for (auto& entry : entries) entry = static_cast<std::uint32_t>(random());
  PixelTable table;
  FillPixelTable(&table, entries);
  struct Source {
    const char* name;
    int below;  // indices drawn from 0 to below - 1
  };
  const Source sources[] = {{"16 colours", 16}, {"256 colours", 256}, {"mostly 16", 17}};
  for (PixelPath path : SupportedPaths()) {
    for (const Source& source : sources) {
      for (int offset = 0; offset < 16; ++offset) {
        for (int n = 0; n <= 140; ++n) {
          std::vector<std::uint8_t> from(n + offset);
          for (auto& b : from) b = static_cast<std::uint8_t>(random() % source.below);
          std::vector<std::uint32_t> want(n + offset + 2, 0xDEADBEEF), got = want;
          for (int i = 0; i < n; ++i) want[offset + i] = entries[from[offset + i]];
          ConvertIndexedPixelsWith(path, got.data() + offset, from.data() + offset, n, table);
          ASSERT_EQ(got, want) << PixelPathName(path) << ", " << source.name << ", offset "
                               << offset << ", " << n << " pixels";
        }
      }
    }
  }
}

// Widening for a scaled picture: every path against the plain loop, for every scale the paths
// have forms for and one they have not, every length up to a few vectors, every start, one to
// three lines; nothing right of the widened pixels or between the lines is touched.
TEST(PixelConvert, EveryPathWidensAsThePlainLoop) {
  std::mt19937 random(13);
  for (PixelPath path : SupportedPaths())
    for (int scale : {1, 2, 3, 4, 5})
      for (int copies : {1, 2, 3})
        for (int offset : {0, 1, 3})
          for (int n = 0; n <= 70; ++n) {
            std::vector<std::uint32_t> from(n + offset);
            for (auto& p : from) p = static_cast<std::uint32_t>(random());
            const std::size_t step = static_cast<std::size_t>(n) * scale + offset + 5;
            std::vector<std::uint32_t> want(step * (copies + 1), 0xDEADBEEF), got = want;
            for (int c = 0; c < copies; ++c)
              for (int i = 0; i < n; ++i)
                for (int j = 0; j < scale; ++j)
                  want[c * step + offset + i * scale + j] = from[offset + i];
            WidenPixelsWith(path, got.data() + offset, step, copies, from.data() + offset, n,
                            scale);
            ASSERT_EQ(got, want) << PixelPathName(path) << ", scale " << scale << ", " << copies
                                 << " lines, offset " << offset << ", " << n << " pixels";
          }
}

TEST(PixelConvert, AWholeLineOfTheSixteenColourPaletteKeepsEveryByte) {
  std::uint32_t entries[256] = {};
  for (int i = 0; i < 16; ++i) entries[i] = 0xFF000000u | 0x00010203u * (i + 1) | (i << 28);
  PixelTable table;
  FillPixelTable(&table, entries);
  std::vector<std::uint8_t> line(640);
  for (int x = 0; x < 640; ++x) line[x] = static_cast<std::uint8_t>(x % 16);
  for (PixelPath path : SupportedPaths()) {
    std::vector<std::uint32_t> out(640);
    ConvertIndexedPixelsWith(path, out.data(), line.data(), 640, table);
    for (int x = 0; x < 640; ++x) ASSERT_EQ(out[x], entries[x % 16]) << PixelPathName(path) << x;
  }
}

// GLIFOZA_SIMD caps the path chosen at start at what the processor has.
TEST(PixelPathChoice, EnvironmentNarrowsTheChoice) {
  const char* asked = std::getenv("GLIFOZA_SIMD");
  PixelPath best = PixelPath::Scalar;
  for (PixelPath p : AllPixelPaths)
    if (PixelPathSupported(p)) best = p;
  PixelPath want = best;
  if (asked) {
    for (PixelPath p : AllPixelPaths)
      if (std::string(asked) == PixelPathName(p) && p < best) want = p;
  }
  EXPECT_EQ(DefaultPixelPath(), want) << (asked ? asked : "(not set)");
  EXPECT_EQ(ActivePixelPath(), want);
  EXPECT_TRUE(PixelPathSupported(PixelPath::Scalar));
}

TEST(PixelPathChoice, AnUnsupportedPathIsRefusedAndChangesNothing) {
  const PixelPath before = ActivePixelPath();
  for (PixelPath p : AllPixelPaths) {
    if (PixelPathSupported(p)) continue;
    EXPECT_FALSE(UsePixelPath(p));
    EXPECT_EQ(ActivePixelPath(), before);
  }
  EXPECT_TRUE(UsePixelPath(PixelPath::Scalar));
  EXPECT_EQ(ActivePixelPath(), PixelPath::Scalar);
  UsePixelPath(before);
}

// The whole screen drawn through each path: the demonstration's chart and a screen full of
// every code, in both modes, give the picture of the plain path.
class PixelPathScreens : public GraphicsTest {
 protected:
  std::vector<std::uint8_t> DrawScreen(PixelPath path, int mode, int depth = 8) {
    EXPECT_TRUE(UsePixelPath(path));
    EXPECT_EQ(SetScreenMode(context, mode, depth, 0, 0), 0);
    FillGlyphPatterns();
    std::string text;
    for (int i = 0; i < 80 * 24; ++i) text += static_cast<char>(14 + (i * 7) % 242);
    Print(text);
    Print("\r\nshort\tline\b\b!\r\n");
    for (int code = 0; code < 256; ++code) Print(std::string(1, static_cast<char>(code)) + "  ");
    GraphicsScreen& s = Screen();
    const std::uint8_t* p = PagePixels(&s, 0);
    return std::vector<std::uint8_t>(p, p + s.height * s.pitch);
  }
};

TEST_F(PixelPathScreens, EveryPathDrawsTheSameScreens) {
  const PixelPath before = ActivePixelPath();
  const int modes[] = {9, 18, 13};
  for (int mode : modes) {
    const std::vector<std::uint8_t> want = DrawScreen(PixelPath::Scalar, mode);
    for (PixelPath path : SupportedPaths())
      EXPECT_EQ(DrawScreen(path, mode), want) << PixelPathName(path) << ", mode " << mode;
  }
  UsePixelPath(before);
}

// The same on the screens of 16- and 32-bit pixels (the modes that take a depth: 8x8 cells on
// 40 and 50 columns, 8x16 on 80 and 100), scrolling included: every path draws the plain path's
// picture.
TEST_F(PixelPathScreens, EveryPathDrawsTheSameScreensOfWidePixels) {
  const PixelPath before = ActivePixelPath();
  for (int mode : {14, 15, 18, 19})
    for (int depth : {16, 32}) {
      const std::vector<std::uint8_t> want = DrawScreen(PixelPath::Scalar, mode, depth);
      ASSERT_EQ(Screen().bytesPerPixel, depth / 8);
      ASSERT_TRUE(std::any_of(want.begin(), want.end(), [](std::uint8_t b) { return b != 0; }))
          << "mode " << mode << ", depth " << depth << ": no text was drawn";
      for (PixelPath path : SupportedPaths())
        EXPECT_EQ(DrawScreen(path, mode, depth), want)
            << PixelPathName(path) << ", mode " << mode << ", depth " << depth;
    }
  UsePixelPath(before);
}

// A flood of requests, a hundred screens of text with every move and wrap and scroll: the screen
// ends showing exactly the cells that the rules leave on a plain grid, whatever the path.
TEST_F(PixelPathScreens, AFloodOfPrintsLeavesTheCellsOfTheRules) {
  const PixelPath before = ActivePixelPath();
  std::mt19937 random(3);
  std::vector<std::string> requests;
  for (int i = 0; i < 3000; ++i) {
    std::string bytes;
    const int length = 1 + random() % (random() % 8 == 0 ? 1500 : 40);
    for (int k = 0; k < length; ++k) {
      // Long requests hold long runs of characters; the short ones every low byte.
      const bool longRuns = length > 40;
      const int pick = static_cast<int>(random() % (longRuns ? 2000 : 64));
      std::uint8_t b = static_cast<std::uint8_t>(longRuns ? 14 + random() % 241 : random() % 255);
      if (pick < 4) b = "\b\t\n\r"[pick];
      // '.' marks an untouched cell of the grid and a lone 255 draws a mark: neither is printed.
      if (b == '.' || b == 7) b = 'x';
      bytes += static_cast<char>(b);
    }
    requests.push_back(bytes);
  }
  for (PixelPath path : SupportedPaths()) {
    ASSERT_TRUE(UsePixelPath(path));
    ASSERT_EQ(SetScreenMode(context, 18, 8, 0, 0), 0);
    FillGlyphPatterns();
    RecordingScreen grid(80, 30);  // no bell is printed, so it needs no platform
    grid.rules = ByteAtATimeRequest;
    for (std::size_t i = 0; i < requests.size(); ++i) {
      grid.Request(requests[i]);
      Print(requests[i]);
      ASSERT_EQ(Screen().cursorColumn, grid.cursorX) << PixelPathName(path) << " request " << i;
      ASSERT_EQ(Screen().cursorRow, grid.cursorY) << PixelPathName(path) << " request " << i;
      if (i % 100 != 99 && i + 1 != requests.size()) continue;
      for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 80; ++column) {
          const std::uint8_t code = static_cast<std::uint8_t>(grid.Row(row)[column]);
          ASSERT_TRUE(code == '.' ? CellIsBackground(column, row) : CellShows(column, row, code))
              << PixelPathName(path) << " request " << i << " cell (" << column << ", " << row
              << ")";
        }
    }
  }
  UsePixelPath(before);
}

}  // namespace

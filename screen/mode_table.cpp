/*
 * Builds the palettes at compile time and holds the fixed rows that a mode number selects.
 * FindScreenMode gives the row, whose palette pointer leads to the colours; DefaultAttributeMap
 * tells which palette entry a pixel value shows where that is not simply the value itself. The
 * tables are constant, so the pointers handed out stay valid and callers have nothing to release.
 */
#include "screen/mode_table.h"

#include "glyphs/glyph_table.h"

namespace {

constexpr Rgb kColours16[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

constexpr PaletteTable BuildPalette2() {
  PaletteTable p{};
  p.count = 2;
  p.entries[1] = {255, 255, 255};
  return p;
}

constexpr PaletteTable BuildPalette16() {
  PaletteTable p{};
  p.count = 16;
  for (int i = 0; i < 16; ++i) p.entries[i] = kColours16[i];
  return p;
}

// Bits 5..0 of the entry number are r g b R G B: the capital bit is worth 170, the small one 85.
constexpr PaletteTable BuildPalette64() {
  PaletteTable p{};
  p.count = 64;
  for (int i = 0; i < 64; ++i) {
    auto bit = [i](int b) { return (i >> b) & 1; };
    // Entry 20 is 010100 in binary: bits 2 and 4 give red 170, green 85, blue 0. That is brown,
    // number 6 of the 16 colours, which is why mode 9 maps 6 to 20.
    p.entries[i] = {static_cast<std::uint8_t>(170 * bit(2) + 85 * bit(5)),
                    static_cast<std::uint8_t>(170 * bit(1) + 85 * bit(4)),
                    static_cast<std::uint8_t>(170 * bit(0) + 85 * bit(3))};
  }
  return p;
}

// A 6-bit level shown on an 8-bit channel.
constexpr std::uint8_t Level(int v) { return static_cast<std::uint8_t>(v * 255 / 63); }

constexpr PaletteTable BuildPalette256() {
  PaletteTable p{};
  p.count = 256;
  // The first 16 entries equal Palette16, so mode 12, which has no attribute map, still shows the
  // 16 colours for its 4-bit pixels.
  for (int i = 0; i < 16; ++i) p.entries[i] = kColours16[i];

  constexpr int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i)
    p.entries[16 + i] = {Level(greys[i]), Level(greys[i]), Level(greys[i])};

  // Nine rings of 24 hues: three brightnesses, each at three saturations.
  constexpr int levelSets[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
  };
  // Each ring runs blue, magenta, red, yellow, green, cyan; the numbers index the level set.
  constexpr int ring[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
  };
  for (int set = 0; set < 9; ++set)
    for (int k = 0; k < 24; ++k) {
      const int* l = levelSets[set];
      // Set 0 with k = 5 fills entry 37: ring indices 4, 0, 3 pick levels 63, 0, 47, which become
      // red 255, green 0, blue 190.
      p.entries[32 + 24 * set + k] = {Level(l[ring[k][0]]), Level(l[ring[k][1]]),
                                      Level(l[ring[k][2]])};
    }
  // Entries 248 to 255 stay black.
  return p;
}

constexpr AttributeMap kIdentity16 = {16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
// Mode 9 shows the 16 colours of the 16-colour palette out of the 64.
constexpr AttributeMap kMode9Map = {16, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}};
// A set pixel shows entry 15, white; without the map it would show entry 1, blue.
constexpr AttributeMap kMode2Map = {2, {0, 15}};

// A number without a mode: all zero, width 0.
constexpr ScreenMode kNoMode = {};

// The position is the mode number, so unused numbers need their kNoMode rows to keep later modes
// in place. Text rows round down: mode 15 has 300 / 8 = 37, with 4 lines left over.
constexpr ScreenMode kModes[ScreenModeCount] = {
    {320, 200, 2, 1, &Palette16, 8, 40, 25},       // 1
    {640, 200, 1, 2, &Palette16, 8, 80, 25},       // 2
    kNoMode,                                       // 3
    kNoMode,                                       // 4
    kNoMode,                                       // 5
    kNoMode,                                       // 6
    {320, 200, 4, 1, &Palette16, 8, 40, 25},       // 7
    {640, 200, 4, 2, &Palette16, 8, 80, 25},       // 8
    {640, 350, 4, 1, &Palette64, 14, 80, 25},      // 9
    {640, 350, 1, 1, &Palette2, 14, 80, 25},       // 10
    {640, 480, 1, 1, &Palette2, 16, 80, 30},       // 11
    {640, 480, 4, 1, &Palette256, 16, 80, 30},     // 12
    {320, 200, 8, 1, &Palette256, 8, 40, 25},      // 13
    {320, 240, 8, 1, &Palette256, 8, 40, 30},      // 14
    {400, 300, 8, 1, &Palette256, 8, 50, 37},      // 15
    {512, 384, 8, 1, &Palette256, 16, 64, 24},     // 16
    {640, 400, 8, 1, &Palette256, 16, 80, 25},     // 17
    {640, 480, 8, 1, &Palette256, 16, 80, 30},     // 18
    {800, 600, 8, 1, &Palette256, 16, 100, 37},    // 19
    {1024, 768, 8, 1, &Palette256, 16, 128, 48},   // 20
    {1280, 1024, 8, 1, &Palette256, 16, 160, 64},  // 21
};

// Rows without a mode are skipped because their cell height is 0. A mode whose height has no glyph
// table stops the build at the assert below.
constexpr bool EveryCellHeightHasATable() {
  for (const ScreenMode& mode : kModes)
    if (mode.width != 0 && GlyphCellHeightIndex(mode.cellHeight) < 0) return false;
  return true;
}
static_assert(EveryCellHeightHasATable());

}  // namespace

// The extern declarations in the header give these external linkage despite constexpr, and let
// kModes take their addresses earlier.
constexpr PaletteTable Palette2 = BuildPalette2();
constexpr PaletteTable Palette16 = BuildPalette16();
constexpr PaletteTable Palette64 = BuildPalette64();
constexpr PaletteTable Palette256 = BuildPalette256();

static_assert(Palette64.entries[20].red == 170 && Palette64.entries[20].green == 85);
static_assert(Palette256.entries[104].blue == 113 && Palette256.entries[247].red == 44);

constexpr AttributeMap Mode1AttributeMaps[4] = {
    {4, {0, 11, 13, 15}},
    {4, {0, 10, 12, 14}},
    {4, {0, 3, 5, 7}},
    {4, {0, 2, 4, 6}},
};

// Modes 3 to 6 give a row too, not nullptr, so test for width 0 before following the palette
// pointer, which is null there.
const ScreenMode* FindScreenMode(std::int32_t mode) {
  if (mode < 1 || mode > ScreenModeCount) return nullptr;
  return &kModes[mode - 1];
}

// Unused and out-of-range numbers also give nullptr, so the result does not tell whether a mode
// exists.
const AttributeMap* DefaultAttributeMap(std::int32_t mode) {
  switch (mode) {
    case 1:
      return &Mode1AttributeMaps[0];
    case 2:
      return &kMode2Map;
    case 7:
    case 8:
      return &kIdentity16;
    case 9:
      return &kMode9Map;
    default:
      return nullptr;
  }
}

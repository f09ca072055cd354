// The graphics screen's fixed data: the numbered screen modes, the built-in palettes and the
// attribute maps of the low-colour modes.
#pragma once

#include <cstdint>

struct Rgb {
  std::uint8_t red, green, blue;
};

// A built-in palette of 2, 16, 64 or 256 colours.
struct PaletteTable {
  std::int32_t count;
  Rgb entries[256];
};

// For some low-colour modes: the palette entry each pixel value shows.
struct AttributeMap {
  std::int32_t count;
  std::uint8_t entries[16];
};

struct ScreenMode {
  std::uint16_t width;  // 0: a mode number without a mode
  std::uint16_t height;
  std::uint8_t depth;       // bits per pixel: 1, 2, 4 or 8
  std::uint8_t lineRepeat;  // window lines showing each framebuffer line
  const PaletteTable* palette;
  std::uint8_t cellHeight;  // which of the screen's glyph tables draws its text: 8, 14 or 16
  std::uint8_t textColumns;
  std::uint8_t textRows;
};

inline constexpr int ScreenModeCount = 21;  // modes 1 to 21; row n - 1 is mode n

// The mode's row, or nullptr for a number outside 1 to 21 (mode 0 has no row either).
const ScreenMode* FindScreenMode(std::int32_t mode);
// The mode's default attribute map, or nullptr where pixel value v shows palette entry v.
const AttributeMap* DefaultAttributeMap(std::int32_t mode);

extern const PaletteTable Palette2;
extern const PaletteTable Palette16;
extern const PaletteTable Palette64;
extern const PaletteTable Palette256;

// Mode 1's four selectable maps; the first is its default.
extern const AttributeMap Mode1AttributeMaps[4];

// The demonstration's chart as the screen layer's own requests, for tests below the public
// interface: each code by itself and two spaces, sixteen to a line.
#pragma once

#include <cstdint>

#include "screen/screen_layer.h"

inline void PrintCharacterChart(ScreenContext* screen) {
  static constexpr std::uint8_t kSeparator[2] = {' ', ' '};
  for (int i = 0; i <= 255; ++i) {
    const std::uint8_t code = static_cast<std::uint8_t>(i);
    PrintString(screen, &code, 1, false);
    PrintString(screen, kSeparator, 2, false);
    if ((i + 1) % 16 == 0) PrintNewline(screen);
  }
}

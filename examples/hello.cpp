// The greeting in C++ through the wrapper glifoza.hpp: the screen closes itself, and a failed
// call throws glz::Error. One line in each of the 16 colours of a 640x480 screen; a key ends it.
#include <cstdio>
#include <glifoza/glifoza.hpp>
#include <string>

int main() try {
  glz::Screen screen = glz::Screen::Open({.mode = GLZ_MODE_640X480X16});
  screen.InstallGlyphSets();
  const glz::TextSize size = screen.GetTextSize();
  for (std::uint32_t colour = 1; colour < 16; ++colour) {
    screen.SetColours(colour, 0);
    screen.SetCursor(static_cast<std::int32_t>(colour) + (size.rows - 16) / 2, 30);
    screen.Print(u8"Привет из C++, цвет ");
    screen.Print(std::to_string(colour));
  }
  glz::Event event;
  screen.WaitKey(event, std::nothrow);  // a key, or none can come: either way it is done
} catch (const glz::Error& error) {
  std::fprintf(stderr, "hello_cpp: %s\n", error.what());
  return 1;
}

// Platform services for tests of the graphics screen: the real SDL window back end (run with
// SDL_VIDEODRIVER=dummy, so no display is needed), a small in-memory console that records what
// reaches it, and a program path of the test's choosing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/graphics_screen.h"

struct WindowBackend;

struct GraphicsTestPlatform {
  std::string programPath = "/usr/local/bin/glifoza";
  const WindowBackend* window;           // the real SDL back end unless a test takes it away
  std::vector<std::string> consoleRows;  // 80 x 25 cells, '.' where nothing was written
  int consoleWrites = 0;
  int beeps = 0;
};

// Installs the services over the platform record and starts from the console.
void UseGraphicsTestPlatform(GraphicsTestPlatform* platform);

// Runs `steps` in a process of its own, for what stays for the rest of a run (the caption, the
// defaults, a lost display), on a fresh test platform with the SDL window. A step that goes wrong
// ends the process with its own number; steps that return have all gone well, and the graphics
// screen is closed before the process ends with 0.
void ExpectInOwnProcess(void (*steps)(GraphicsTestPlatform& p));

// Closes any graphics screen and forgets the console between tests.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  GraphicsScreen& Screen();  // the open screen; fails the test if there is none
  std::uint8_t Pixel(int x, int y);
  // What the cell (column, row) must show for the code, read from the current glyph table.
  ::testing::AssertionResult CellShows(int column, int row, int code);
  ::testing::AssertionResult CellIsBackground(int column, int row);
  // A recognisable pattern over every glyph of the three tables, so that a wrong row, bit
  // order or code shows.
  static void FillGlyphPatterns();
  void Print(const std::string& bytes);

  GraphicsTestPlatform platform;
};

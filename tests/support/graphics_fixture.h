// Platform services for tests of the graphics screen: the real SDL window back end (run with
// SDL_VIDEODRIVER=dummy, so no display is needed), a small in-memory console that records what
// reaches it, and a program path of the test's choosing; each test on a screen of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/graphics_screen.h"
#include "screen/screen_layer.h"
#include "support/owned_screen.h"

struct GraphicsTestPlatform {
  std::string programPath = "/usr/local/bin/glifoza";
  std::vector<std::string> consoleRows;  // 80 x 25 cells, '.' where nothing was written
  int consoleWrites = 0;
  int beeps = 0;
  // The console below and the real SDL back end; a test may take the window away.
  PlatformServices services;

  GraphicsTestPlatform();
};

// A screen on the platform's services, the console current. The platform's callbacks report to
// the platform made last.
OwnedScreen UseGraphicsTestPlatform(GraphicsTestPlatform* platform);

// Each test on a screen of its own, whose graphics screen closes at the end.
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
  void FillGlyphPatterns();
  void Print(const std::string& bytes);

  GraphicsTestPlatform platform;
  OwnedScreen screen;
  ScreenContext* context = nullptr;  // the screen's
};

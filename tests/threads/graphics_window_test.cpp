// The graphics screen's window thread on the real SDL back end (dummy video driver): it shows
// what was drawn and clears the marks, and every switch stops and joins the old thread.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "screen/graphics_screen.h"
#include "screen/print_rules.h"
#include "screen/screen_layer.h"
#include "screen/screen_lock.h"
#include "support/graphics_fixture.h"

namespace {

int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

bool AnyLineMarked() {
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  GraphicsScreen* s = CurrentGraphicsScreen();
  for (int y = 0; y < s->height * s->lineRepeat; ++y)
    if (s->changedLines[y]) return true;
  return false;
}

// Waits (up to a generous limit, so a slow machine does not fail it) for the window thread.
bool EventuallyShown() {
  for (int i = 0; i < 500; ++i) {
    if (!AnyLineMarked()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(GraphicsTest, WindowThreadShowsTheMarkedLinesAndClearsTheMarks) {
  ASSERT_EQ(SetScreenMode(18, 8, 0, 0, 0), 0);
  EXPECT_TRUE(EventuallyShown()) << "the fresh screen is shown";
  Print("shown");
  EXPECT_TRUE(EventuallyShown()) << "the printed row is shown";
}

TEST_F(GraphicsTest, ManySwitchesInARowLeaveNoThreadBehind) {
  ASSERT_EQ(SetScreenMode(9, 8, 0, 0, 0), 0);
  CloseGraphicsScreen();
  const int before = ThreadCount();
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(SetScreenMode(i % 2 ? 18 : 9, 8, 0, 0, 0), 0) << "switch " << i;
    Print("x");
  }
  EXPECT_EQ(ThreadCount(), before + 1) << "exactly the open screen's window thread";
  CloseGraphicsScreen();
  EXPECT_EQ(ThreadCount(), before);
  CloseGraphicsScreen();  // a second close does nothing
  EXPECT_FALSE(GraphicsScreenOpen());
}

}  // namespace

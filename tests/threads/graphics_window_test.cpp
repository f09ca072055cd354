// The graphics screen's window thread on the real SDL back end (dummy video driver): it shows
// what was drawn and clears the marks, and every switch stops and joins the old thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "screen/graphics_screen.h"
#include "screen/key_wait.h"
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

// ---- A beep inside a graphics print ---------------------------------------------------------

bool lockWasFree = false;
int beepsPlayed = 0;

// As the platform's beep does: put off inside a print; when played, another thread must be able
// to take ScreenLock (the window keeps presenting and taking keys meanwhile).
void CheckingBeep(int frequency, int durationMs) {
  if (PutOffBeepDuringPrint(frequency, durationMs)) return;
  std::thread([] {
    // The window's own thread may hold the lock for a moment; a print would hold it throughout.
    for (int i = 0; i < 1000 && !lockWasFree; ++i) {
      if (ScreenLock.try_lock()) {
        lockWasFree = true;
        ScreenLock.unlock();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }).join();
  ++beepsPlayed;
}

TEST_F(GraphicsTest, ABeepInAPrintIsPlayedOnceThePrintHasLetTheWindowGo) {
  ASSERT_EQ(SetScreenMode(18, 8, 0, 0, 0), 0);
  static PlatformServices services;
  services = Platform();
  services.beep = CheckingBeep;
  InstallPlatformServices(&services);
  lockWasFree = false;
  beepsPlayed = 0;
  Print("a\ab\a");
  EXPECT_EQ(beepsPlayed, 2) << "every bell is played";
  EXPECT_TRUE(lockWasFree) << "ScreenLock was held during the tone";
  EXPECT_TRUE(CellShows(0, 0, 'a'));
  EXPECT_TRUE(CellShows(1, 0, 'b')) << "the bell takes no cell";
}

// ---- A display that goes away ---------------------------------------------------------------
// Once lost, the display stays lost for the run: each case runs in a process of its own.

TEST(LostDisplay, TheWaitEndsTheScreenClosesAndTheConsoleTakesOver) {
  ExpectInOwnProcess([](GraphicsTestPlatform& p) {
    if (SetScreenMode(9, 8, 0, 0, 0) != 0) std::exit(2);
    ReportDisplayLost();
    WaitForKey();  // ends at once, as if by the close box
    if (GraphicsScreenOpen()) std::exit(3);
    PrintString(reinterpret_cast<const std::uint8_t*>("abc"), 3, false);
    if (p.consoleRows[0].substr(0, 3) != "abc") std::exit(4);
    if (SetScreenMode(18, 8, 0, 0, 0) != 1) std::exit(5);  // no window opens any more
    if (GraphicsScreenOpen()) std::exit(6);
    _exit(0);  // as the program ends after a lost display: SDL's window is left as it is
  });
}

TEST(LostDisplay, APrintAfterTheLossGoesToTheConsole) {
  ExpectInOwnProcess([](GraphicsTestPlatform& p) {
    if (SetScreenMode(18, 8, 0, 0, 0) != 0) std::exit(2);
    ReportDisplayLost();
    PrintString(reinterpret_cast<const std::uint8_t*>("xyz"), 3, false);
    if (GraphicsScreenOpen()) std::exit(3);
    if (p.consoleRows[0].substr(0, 3) != "xyz") std::exit(4);
    _exit(0);
  });
}

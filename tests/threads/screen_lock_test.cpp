// The screen's lock: its two sides exclude each other, with a process barrier and without one,
// through nesting, try-locks and waits on either side.
#include "screen/window/screen_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/linux/linux_platform.h"
#include "screen/screen_layer.h"

namespace {

struct Shared {
  ScreenLock lock;
  std::atomic<int> occupant{0};  // who is inside: 0 nobody, 1 the program, 2 the window
  long long count = 0;           // changed only inside, by a read, a pause and a write
  int overlaps = 0;
};

// Inside the lock: no one else is, and the count survives a slow increment.
void Inside(Shared* s, int who) {
  if (s->occupant.exchange(who, std::memory_order_relaxed) != 0) ++s->overlaps;
  const long long seen = s->count;
  for (int pause = 0; pause < 20; ++pause) std::atomic_signal_fence(std::memory_order_seq_cst);
  s->count = seen + 1;
  s->occupant.store(0, std::memory_order_relaxed);
}

struct LockCase {
  const char* name;
  void (*barrier)();  // nullptr: both sides order their flags themselves
};

class ScreenLockSides : public testing::TestWithParam<LockCase> {};

TEST_P(ScreenLockSides, ExcludeEachOther) {
  Shared s;
  s.lock.UseProcessBarrier(GetParam().barrier);
  constexpr int kProgram = 200000, kWindow = 5000;
  int programTries = 0, windowTries = 0;
  std::atomic<bool> windowDone{false};
  std::thread window([&] {
    for (int i = 0; i < kWindow; ++i) {
      if (i % 3 == 0) {
        while (!s.lock.TryLockFromWindow()) ++windowTries;
      } else {
        s.lock.LockFromWindow();
      }
      Inside(&s, 2);
      s.lock.UnlockFromWindow();
    }
    windowDone = true;
  });
  // The program goes on until the window is done, so that the two overlap throughout.
  int programLevels = 0;
  for (int i = 0; i < kProgram || !windowDone; ++i) {
    if (i % 5 == 0) {
      while (!s.lock.try_lock()) ++programTries;
    } else {
      s.lock.lock();
    }
    if (i % 7 == 0) {  // a nested level takes nothing more and gives nothing back early
      s.lock.lock();
      Inside(&s, 1);
      s.lock.unlock();
      ++programLevels;
    }
    Inside(&s, 1);
    ++programLevels;
    s.lock.unlock();
  }
  window.join();
  EXPECT_EQ(s.overlaps, 0);
  EXPECT_EQ(s.count, programLevels + kWindow);
  SCOPED_TRACE(testing::Message() << programTries << " and " << windowTries << " failed tries");
}

// A side that holds the lock for long keeps the other waiting, asleep, until it lets go.
TEST_P(ScreenLockSides, AWaitingSideGetsInOnceTheOtherLetsGo) {
  Shared s;
  s.lock.UseProcessBarrier(GetParam().barrier);
  std::atomic<bool> windowIn{false};
  s.lock.lock();
  std::thread window([&] {
    s.lock.LockFromWindow();
    windowIn = true;
    s.lock.UnlockFromWindow();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(windowIn) << "the window got in while the program held the lock";
  s.lock.unlock();
  window.join();
  EXPECT_TRUE(windowIn);

  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    s.lock.LockFromWindow();
    held = true;
    while (!release) std::this_thread::yield();
    s.lock.UnlockFromWindow();
  });
  while (!held) std::this_thread::yield();
  EXPECT_FALSE(s.lock.try_lock());
  release = true;
  s.lock.lock();  // waits for the window to let go
  s.lock.unlock();
  holder.join();
}

void (*PlatformBarrier())() { return LinuxPlatformServices()->processBarrier; }

INSTANTIATE_TEST_SUITE_P(Ways, ScreenLockSides,
                         testing::Values(LockCase{"ProcessBarrier", PlatformBarrier()},
                                         LockCase{"OrderedFlags", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

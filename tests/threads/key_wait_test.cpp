// The console's key wait over a scripted console, its close handler, and the orderly end.
#include "screen/keys/key_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "screen/keys/key_buffer.h"
#include "screen/keys/translate_key.h"
#include "screen/screen_context.h"
#include "screen/screen_layer.h"
#include "screen/window/screen_window.h"
#include "screen/window/window_messages.h"
#include "support/fake_console.h"

namespace {

class ConsoleWait : public testing::Test {
 protected:
  // A key typed while the wait sleeps for the n-th time.
  void TypeOnSleep(int n, ConsoleKeyEvent key) {
    console.onSleep = [n, key](FakeConsole& c) {
      if (c.sleeps == n) c.events.push_back(key);
    };
  }
  FakeConsole console;
  ScreenContext* screen = console.Screen();
  const ConsoleKeyEvent letter = KeyDown('a', 30, 'A');
};

TEST_F(ConsoleWait, AKeyTypedAheadEndsTheWaitAtOnce) {
  console.events.push_back(letter);
  WaitForKey(screen);
  EXPECT_EQ(console.sleeps, 0);
}

TEST_F(ConsoleWait, PollsEveryFiftyMillisecondsUntilAKeyComes) {
  TypeOnSleep(3, letter);
  ConsoleWaitForKey(screen);
  EXPECT_EQ(console.sleeps, 3);
  EXPECT_EQ(console.lastSleepMs, 50);
  EXPECT_EQ(console.reads, 3 + 2) << "each poll reads until the queue is empty, then sleeps";
}

TEST_F(ConsoleWait, KeysDrainedTogetherEndOneWait) {
  console.events = {letter, letter};
  ConsoleWaitForKey(screen);
  TypeOnSleep(2, letter);
  ConsoleWaitForKey(screen);
  EXPECT_EQ(console.sleeps, 2) << "the second wait needed a key of its own";
}

TEST_F(ConsoleWait, EventsWithoutACodeEndNoWait) {
  ConsoleKeyEvent release = letter;
  release.keyDown = false;
  ConsoleKeyEvent noRepeat = letter;
  noRepeat.repeatCount = 0;
  console.events = {KeyDown(0, 42, VirtualKeyShift, ShiftModifier),
                    KeyDown(0, 29, VirtualKeyControl, LeftCtrlModifier),
                    KeyDown(0, 58, VirtualKeyCapsLock), release, noRepeat};
  TypeOnSleep(2, KeyDown(0, 72, VirtualKeyUp, ExtendedKeyModifier));
  ConsoleWaitForKey(screen);
  EXPECT_EQ(console.sleeps, 2);
}

TEST_F(ConsoleWait, AltWithKeypadDigitsStoresTheComposedCharacterWhenAltIsReleased) {
  const auto digit = [](int d) { return KeyDown(0, 79, VirtualKeyNumpad0 + d, LeftAltModifier); };
  const ConsoleKeyEvent altReleased{false, 1, 0, 56, VirtualKeyAlt, 0};
  console.events = {digit(1), digit(3), digit(0)};
  console.onSleep = [&](FakeConsole& c) {
    if (c.sleeps == 1) c.events.push_back(altReleased);
  };
  ConsoleWaitForKey(screen);
  EXPECT_EQ(console.sleeps, 1) << "the digits alone end no wait";
  const auto& ring = screen->keys.console.ring;
  EXPECT_EQ(ring.codes[(ring.tail + ConsoleKeySlots - 1) % ConsoleKeySlots], 130);
}

TEST_F(ConsoleWait, AltWithKeypadZeroAloneStoresNothing) {
  const ConsoleKeyEvent altReleased{false, 1, 0, 56, VirtualKeyAlt, 0};
  console.events = {KeyDown(0, 82, VirtualKeyNumpad0, LeftAltModifier), altReleased};
  TypeOnSleep(1, letter);
  ConsoleWaitForKey(screen);
  EXPECT_EQ(console.sleeps, 1);
}

TEST_F(ConsoleWait, TheEndOfTheInputEndsThisAndEveryLaterWaitAtOnce) {
  console.whenEmpty = -1;
  for (int i = 0; i < 3; ++i) ConsoleWaitForKey(screen);
  EXPECT_EQ(console.sleeps, 0);
}

TEST_F(ConsoleWait, AnInputThatNeverEndsStillLetsTheWaitEnd) {
  console.endless = true;
  ConsoleWaitForKey(screen);
  EXPECT_LE(console.reads, ConsoleKeySlots);
}

TEST_F(ConsoleWait, TheCloseHandlerIsRegisteredAtTheFirstWaitOnly) {
  EXPECT_EQ(console.closeHandlerSets, 0);
  console.events = {letter};
  ConsoleWaitForKey(screen);
  EXPECT_EQ(console.closeHandler, &ConsoleCloseHandler);
  console.events = {letter};
  ConsoleWaitForKey(screen);
  EXPECT_EQ(console.closeHandlerSets, 1);
}

TEST_F(ConsoleWait, ACloseNotificationFromAnotherThreadEndsTheWaitAndLaterOnes) {
  console.onSleep = [](FakeConsole& c) {
    if (c.sleeps != 2) return;
    int answer = -1;
    std::thread platform(
        [&] { answer = c.closeHandler(c.closeHandlerScreen, ConsoleNotice::Close); });
    platform.join();
    EXPECT_EQ(answer, 1);
  };
  ConsoleWaitForKey(screen);
  EXPECT_EQ(console.sleeps, 2);
  const auto& ring = screen->keys.console.ring;
  EXPECT_EQ(ring.codes[ring.head], CloseRequestKey);
  EXPECT_EQ(screen->keys.console.events[ring.head].virtualKey, VirtualKeyF4);
  EXPECT_EQ(screen->keys.console.events[ring.head].modifiers, LeftAltModifier);
  ConsoleWaitForKey(screen);
  EXPECT_EQ(console.sleeps, 2) << "the console is gone: no later wait waits for it";
}

TEST_F(ConsoleWait, InterruptNotificationsAreLeftToThePlatform) {
  // Unless the program takes interrupts as keys, an interrupt keeps the platform's default
  // action; the close is a key either way.
  screen->keyWait.interruptsAsKeys = false;
  EXPECT_EQ(ConsoleCloseHandler(screen, ConsoleNotice::Interrupt), 0);
  EXPECT_EQ(screen->keys.console.ring.keyRegistered, 0);
  EXPECT_EQ(ConsoleCloseHandler(screen, ConsoleNotice::Close), 1);
  EXPECT_EQ(screen->keys.console.ring.keyRegistered, 1);
}

// A console device that can wait for its input: the wait rests in it without a time limit and
// never polls; a code stored meanwhile (here the close request) wakes it.
struct DeviceWait {
  static inline int waits = 0;
  static inline int wakes = 0;
  static inline int lastTimeoutMs = 0;
  static inline std::function<void(FakeConsole&)> onWait;
  static void Wait(ConsoleDevice* device, int timeoutMs) {
    ++waits;
    lastTimeoutMs = timeoutMs;
    if (onWait) onWait(*static_cast<FakeConsole*>(device->self));
  }
  static void Wake(ConsoleDevice*) { ++wakes; }
  static void Use(FakeConsole& console) {
    waits = wakes = lastTimeoutMs = 0;
    console.device.waitForInput = Wait;
    console.device.wakeInputWait = Wake;
  }
};

TEST_F(ConsoleWait, ADeviceThatCanWaitIsRestedInUntilInputHasCome) {
  DeviceWait::Use(console);
  DeviceWait::onWait = [this](FakeConsole& c) {
    if (DeviceWait::waits == 2) c.events.push_back(letter);
  };
  ConsoleWaitForKey(screen);
  DeviceWait::onWait = nullptr;
  EXPECT_EQ(DeviceWait::waits, 2);
  EXPECT_EQ(DeviceWait::lastTimeoutMs, -1) << "no time limit";
  EXPECT_EQ(console.sleeps, 0) << "no polling";
}

TEST_F(ConsoleWait, ACodeStoredByAnotherThreadWakesTheDevicesWait) {
  DeviceWait::Use(console);
  DeviceWait::onWait = [](FakeConsole& c) {
    if (DeviceWait::waits == 1)
      std::thread([&c] { ConsoleCloseHandler(c.Screen(), ConsoleNotice::Close); }).join();
  };
  ConsoleWaitForKey(screen);
  DeviceWait::onWait = nullptr;
  EXPECT_EQ(DeviceWait::waits, 1);
  EXPECT_EQ(DeviceWait::wakes, 1);
  EXPECT_EQ(console.sleeps, 0);
}

TEST_F(ConsoleWait, APlatformsOwnSignalWaitComesBeforeTheDevicesWait) {
  DeviceWait::Use(console);
  static int platformWaits = 0;
  platformWaits = 0;
  static FakeConsole* typing = nullptr;
  typing = &console;
  console.services.waitForKeySignal = [](ScreenContext*, std::uint64_t, int) {
    ++platformWaits;
    typing->events.push_back(KeyDown('a', 30, 'A'));
  };
  ConsoleWaitForKey(screen);
  EXPECT_EQ(platformWaits, 1);
  EXPECT_EQ(DeviceWait::waits, 0);
}

std::vector<const char*> endOrder;
FakeConsole* endingConsole = nullptr;
void ShutDownFirst(ScreenContext*) {
  endOrder.push_back(endingConsole->closeHandler ? "before the removal" : "after the removal");
}

TEST_F(ConsoleWait, TheEndHandlersRunNewestFirst) {
  endOrder.clear();
  endingConsole = &console;
  RegisterEndHandler(screen, ShutDownFirst);
  console.events = {letter};
  ConsoleWaitForKey(screen);  // registers the removal of the close handler
  ASSERT_NE(console.closeHandler, nullptr);
  const int setsBefore = console.closeHandlerSets;
  RunEndHandlers(screen);  // as closing the screen does
  EXPECT_EQ(console.closeHandler, nullptr) << "the close handler was removed";
  EXPECT_EQ(endOrder, std::vector<const char*>{"after the removal"});
  EXPECT_EQ(console.closeHandlerSets, setsBefore + 1);
}

void HandleCloseBoxForTest(ScreenContext* screen) {
  LockHold hold(screen->lock, LockSide::Window);  // as the window's thread takes it
  HandleWindowMessage(screen, WindowMessage{WindowMessageKind::Close, 0, 0, false, false, 1, 0},
                      {});
}

// The graphics wait tests the window's flag under the screen's lock, and only the flag. A window
// served in turns (no thread, so no wake operation) is polled every 50 ms.
TEST(GraphicsWait, EndsOnTheWindowsFlagAndLeavesTheCodes) {
  FakeConsole console;
  ScreenContext* screen = console.Screen();
  console.onSleep = [](FakeConsole& c) {
    if (c.sleeps == 2) std::thread([&c] { HandleCloseBoxForTest(c.Screen()); }).join();
  };
  GraphicsWaitForKey(screen);
  EXPECT_EQ(console.sleeps, 2);
  EXPECT_EQ(screen->keys.window.keyRegistered, 0);
  EXPECT_EQ(screen->keys.window.codes[screen->keys.window.head], CloseRequestKey)
      << "the wait reads no code";
}

void WakeNothing(void*) {}

// The platform's window back end becomes one that can be woken (its window thread signals the
// keys it stores, or its turns are served in the page's own wait).
void UseWindowWithWake(FakeConsole& console) {
  static WindowBackend withWake{};
  withWake.wake = WakeNothing;
  console.services.window = &withWake;
}

// A window with a thread of its own signals the keys it stores: the wait sleeps until then and
// never polls.
TEST(GraphicsWait, WithAWindowThreadSleepsUntilAKeyIsStored) {
  FakeConsole console;
  ScreenContext* screen = console.Screen();
  UseWindowWithWake(console);
  std::thread closeBox([screen] {
    // The store may come before or during the wait; either way the wait ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    HandleCloseBoxForTest(screen);
  });
  GraphicsWaitForKey(screen);
  closeBox.join();
  EXPECT_EQ(console.sleeps, 0) << "no polling";
  EXPECT_EQ(screen->keys.window.keyRegistered, 0);
  EXPECT_EQ(screen->keys.window.codes[screen->keys.window.head], CloseRequestKey)
      << "the wait reads no code";
}

// A platform with one thread (a web page) hands over its own signal wait: both waits then rest
// in it, on its terms, and never poll. The page's wait comes back when a key has been stored or,
// for the console, when input has come.
struct HandedOverWait {
  static inline int calls = 0;
  static inline std::function<void()> onCall;
  static void Wait(ScreenContext*, std::uint64_t, int timeoutMs) {
    ++calls;
    EXPECT_EQ(timeoutMs, -1) << "the wait rests without a time limit";
    if (onCall) onCall();
  }
};

TEST(PlatformSignalWait, TheConsoleWaitRestsInItUntilInputHasCome) {
  FakeConsole console;
  ScreenContext* screen = console.Screen();
  HandedOverWait::calls = 0;
  HandedOverWait::onCall = [&console] {
    if (HandedOverWait::calls == 2) console.events.push_back(KeyDown('a', 30, 'A'));
  };
  console.services.waitForKeySignal = HandedOverWait::Wait;
  ConsoleWaitForKey(screen);
  HandedOverWait::onCall = nullptr;
  EXPECT_EQ(HandedOverWait::calls, 2);
  EXPECT_EQ(console.sleeps, 0) << "no polling";
}

TEST(PlatformSignalWait, TheGraphicsWaitOfAWindowWithAWakeRestsInItUntilAKeyIsStored) {
  FakeConsole console;
  ScreenContext* screen = console.Screen();
  UseWindowWithWake(console);
  HandedOverWait::calls = 0;
  HandedOverWait::onCall = [screen] { HandleCloseBoxForTest(screen); };  // the window's turn
  console.services.waitForKeySignal = HandedOverWait::Wait;
  // Should the wait sleep on its own instead, a close box after a while ends it (and the test
  // fails) rather than leaving it hanging.
  std::atomic<bool> done{false};
  std::thread guard([&done, screen] {
    for (int i = 0; i < 500 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!done) HandleCloseBoxForTest(screen);
  });
  GraphicsWaitForKey(screen);
  done = true;
  guard.join();
  HandedOverWait::onCall = nullptr;
  EXPECT_EQ(HandedOverWait::calls, 1);
  EXPECT_EQ(console.sleeps, 0) << "no polling";
  EXPECT_EQ(screen->keys.window.keyRegistered, 0);
}

}  // namespace

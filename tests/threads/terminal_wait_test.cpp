// The console's key wait asleep in the terminal's poll(), each test on a fresh Terminal record
// over descriptors of its own: what ends the sleep (input, a code stored by another thread, a
// hang-up signal, the input's end, a lone Esc) and that it never falls back to looking every
// 50 ms. Every wait has a guard: should the wake be lost, the guard types a key after a long
// while, so the test fails instead of hanging.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/linux/linux_platform.h"
#include "platform/terminal/terminal.h"
#include "screen/console_screen.h"
#include "screen/keys/key_buffer.h"
#include "screen/keys/key_wait.h"
#include "screen/keys/translate_key.h"
#include "screen/screen_context.h"
#include "support/owned_screen.h"
#include "support/pty_reading.h"

namespace {

std::atomic<int> polls{0};
void CountPoll(int) { ++polls; }
void KeepNoHandler(ScreenContext*, ConsoleNoticeHandler) {}

std::int32_t NewestConsoleCode(ScreenContext* screen) {
  ConsoleKeyBuffer& keys = screen->keys.console;
  std::lock_guard<std::mutex> hold(keys.lock);
  const auto& ring = keys.ring;
  return ring.codes[(ring.tail + ConsoleKeySlots - 1) % ConsoleKeySlots];
}

class TerminalWait : public testing::Test {
 protected:
  // The screen layer over a fresh terminal; its sleeps are counted, never slept.
  void Use(int input, int output, bool realCloseHandler = false) {
    screen.reset();
    terminal = std::make_unique<Terminal>(input, output);
    ASSERT_GE(terminal->wakeFd, 0);
    services = *LinuxPlatformServices();
    services.console = &terminal->device;
    services.sleepMs = CountPoll;
    if (!realCloseHandler) services.setConsoleCloseHandler = KeepNoHandler;
    screen = NewOwnedScreen(&services);
    polls = 0;
  }
  // Standard input a pipe (redirected input), output to a pipe nobody reads.
  void UsePipes() {
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    Use(in[0], out[1]);
    inputWriter = in[1];
  }
  // A pseudo-terminal on both streams that has already answered the cursor query.
  void UsePty(bool realCloseHandler = false) {
    ASSERT_TRUE(OpenTestPty(&master, &slave, true));
    Type("\x1b[1;1R");
    Use(slave, slave, realCloseHandler);
    terminal->device.open(&terminal->device);
    ASSERT_TRUE(terminal->inputIsTerminal);
    inputWriter = master;
  }
  void TearDown() override {
    screen.reset();
    terminal.reset();
    for (int fd : {in[0], in[1], out[0], out[1], master, slave})
      if (fd >= 0) close(fd);
  }
  void Type(const std::string& bytes) const {
    ASSERT_EQ(write(master >= 0 ? master : in[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // Runs the console's wait while `meanwhile` runs on a thread of its own (before or during the
  // sleep: either way the wait must end). True unless the guard had to end it.
  bool WaitWhile(const std::function<void()>& meanwhile) {
    std::atomic<bool> done{false};
    std::atomic<bool> guardTyped{false};
    const int writer = inputWriter;
    std::thread guard([&] {
      for (int i = 0; i < 3000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (done) return;
      guardTyped = true;
      [[maybe_unused]] ssize_t n = write(writer, "g", 1);
    });
    std::thread other(meanwhile);
    ConsoleWaitForKey(screen.get());
    done = true;
    other.join();
    guard.join();
    return !guardTyped;
  }
  std::unique_ptr<Terminal> terminal;
  PlatformServices services{};
  OwnedScreen screen;
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  int master = -1, slave = -1;
  int inputWriter = -1;
};

TEST_F(TerminalWait, InputFromAnotherThreadEndsTheSleep) {
  UsePipes();
  EXPECT_TRUE(WaitWhile([this] { Type("k"); }));
  EXPECT_EQ(NewestConsoleCode(screen.get()), 'k');
  EXPECT_EQ(polls, 0) << "no look every 50 ms";
}

TEST_F(TerminalWait, ACodeStoredByAnotherThreadEndsTheSleepAndLaterWaits) {
  UsePipes();
  EXPECT_TRUE(
      WaitWhile([this] { EXPECT_EQ(ConsoleCloseHandler(screen.get(), ConsoleNotice::Close), 1); }));
  EXPECT_EQ(NewestConsoleCode(screen.get()), CloseRequestKey);
  ConsoleWaitForKey(screen.get());  // the console is closed: at once
  EXPECT_EQ(polls, 0);
}

TEST_F(TerminalWait, TheInputsEndEndsTheSleepAndLaterWaits) {
  UsePipes();
  EXPECT_TRUE(WaitWhile([this] {
    close(in[1]);
    in[1] = -1;
  }));
  EXPECT_TRUE(terminal->inputEnded);
  ConsoleWaitForKey(screen.get());
  EXPECT_EQ(polls, 0);
}

TEST_F(TerminalWait, ALoneEscOnATerminalIsTheEscKeyAfterItsShortTimeOut) {
  UsePty();
  EXPECT_TRUE(WaitWhile([this] { Type("\x1b"); }));
  EXPECT_EQ(NewestConsoleCode(screen.get()), 27);
  EXPECT_EQ(terminal->unreadLength, 0);
  EXPECT_EQ(polls, 0);
}

TEST_F(TerminalWait, AHangUpSignalWithTheTerminalStillThereEndsTheSleep) {
  // The signal's handler hands the close to the notifier thread, whose stored close request
  // wakes the wait; the terminal itself stays open, so its input never says a word.
  UsePty(true);
  // Before the signal can come.
  Platform(screen.get()).setConsoleCloseHandler(screen.get(), ConsoleCloseHandler);
  EXPECT_TRUE(WaitWhile([] { kill(getpid(), SIGHUP); }));
  Platform(screen.get()).setConsoleCloseHandler(screen.get(), nullptr);
  EXPECT_EQ(NewestConsoleCode(screen.get()), CloseRequestKey);
  EXPECT_EQ(polls, 0);
}

}  // namespace

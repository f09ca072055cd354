// The terminal's console device, each test on a fresh Terminal record over descriptors of its
// own (a pseudo-terminal, or pipes for redirected streams): when gathered output is written, the
// cursor query, keys typed ahead of its answer, and redirected input bytes as keys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/linux/linux_platform.h"
#include "platform/terminal/terminal.h"
#include "screen/console_screen.h"
#include "screen/keys/key_wait.h"
#include "screen/keys/translate_key.h"
#include "screen/screen_context.h"
#include "screen/text/print_rules.h"
#include "support/chart.h"
#include "support/owned_screen.h"
#include "support/pty_reading.h"

namespace {

// Reads what the descriptor has, waiting until at least `atLeast` bytes came (or 5 s passed).
std::string ReadAvailable(int fd, size_t atLeast = 1) {
  std::string received;
  for (;;) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, received.size() >= atLeast ? 0 : 5000) <= 0) return received;
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return received;
    received.append(buffer, static_cast<size_t>(n));
  }
}

void Send(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

int beeps = 0;
long long writesAtBeep = 0;
Terminal* beeping = nullptr;
void CountBeep(int, int) {
  ++beeps;
  if (beeping) writesAtBeep = beeping->counted.writeCalls;
}
void NoSleep(int) {}

// The screen layer over a fresh terminal on the given descriptors.
class TerminalDevice : public testing::Test {
 protected:
  void Use(int input, int output) {
    screen.reset();
    terminal = std::make_unique<Terminal>(input, output);
    services = *LinuxPlatformServices();
    services.console = &terminal->device;
    services.beep = CountBeep;
    services.sleepMs = NoSleep;
    screen = NewOwnedScreen(&services);
    beeps = 0;
    beeping = terminal.get();
  }
  // A pseudo-terminal on both streams that has already answered the cursor query with (row,
  // column), after the keys typed ahead in `before`.
  void UsePty(int row, int column, const std::string& before = "", const std::string& after = "") {
    // The answer must be readable before the program sets its own modes.
    ASSERT_TRUE(OpenTestPty(&master, &slave, true));
    Send(master,
         before + "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R" + after);
    Use(slave, slave);
  }
  void TearDown() override {
    beeping = nullptr;
    screen.reset();
    terminal.reset();
    for (int fd : {master, slave})
      if (fd >= 0) close(fd);
  }
  void Print(const std::string& text) {
    PrintString(screen.get(), reinterpret_cast<const std::uint8_t*>(text.data()),
                static_cast<int>(text.size()), false);
  }
  std::unique_ptr<Terminal> terminal;
  PlatformServices services{};
  OwnedScreen screen;
  int master = -1, slave = -1;
};

TEST_F(TerminalDevice, RequestsGatherUntilTheWaitAndGoOutInOneWrite) {
  UsePty(1, 1);
  Print("a");  // the first access: set-up and cursor query
  ReadAvailable(master);
  const long long before = terminal->counted.writeCalls;
  for (int i = 0; i < 200; ++i) Print("xy");
  EXPECT_EQ(terminal->counted.writeCalls, before) << "nothing is written between requests";
  Send(master, "k");  // the key that ends the wait
  WaitForKey(screen.get());
  EXPECT_EQ(terminal->counted.writeCalls, before + 1);
  const std::string received = ReadAvailable(master, 400);
  size_t xs = 0;
  for (char c : received) xs += c == 'x';
  EXPECT_EQ(xs, 200u);
}

TEST_F(TerminalDevice, ABellRequestSendsWhatEarlierRequestsGatheredBeforeItSounds) {
  UsePty(1, 1);
  Print("title");
  const long long before = terminal->counted.writeCalls;
  const std::uint8_t bell = 7;
  PrintString(screen.get(), &bell, 1, false);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(writesAtBeep, before + 1) << "the title went out before the bell";
  EXPECT_NE(ReadAvailable(master, 5).find("title"), std::string::npos);
}

TEST_F(TerminalDevice, TheChartIsAHandfulOfWritesAndNoControlByteReachesTheTerminal) {
  UsePty(1, 1);
  PrintNewline(screen.get());
  ReadAvailable(master);
  const long long before = terminal->counted.writeCalls;
  PrintCharacterChart(screen.get());
  FlushConsoleOutput(screen.get());
  EXPECT_LE(terminal->counted.writeCalls - before, 3) << "one before the bell, one at the end";
  const std::string received = ReadAvailable(master, 1000);
  EXPECT_EQ(received.find('\a'), std::string::npos);
  EXPECT_EQ(received.find("\x1b\x1b"), std::string::npos);
}

// Redirected output: the same gathering, the bytes unchanged.
TEST_F(TerminalDevice, RedirectedOutputIsTheRequestedBytesWrittenAtOnce) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[0], F_SETPIPE_SZ, 1 << 20);
  Use(STDIN_FILENO, out[1]);
  std::string expected;
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t code = static_cast<std::uint8_t>(i);
    PrintString(screen.get(), &code, 1, false);
    expected += static_cast<char>(code);
  }
  EXPECT_EQ(terminal->counted.writeCalls, 0);
  const std::string large(100000, 'L');  // longer than the gathering buffer
  Print(large);
  expected += large;
  EXPECT_EQ(terminal->counted.writeCalls, 2) << "what was gathered, then the large request";
  FlushTerminalOutput();  // the end of the program
  close(out[1]);
  EXPECT_EQ(ReadAvailable(out[0], expected.size()), expected);
  close(out[0]);
}

// A redirected output that is non-blocking and full (EAGAIN) is waited for, never cut short.
TEST_F(TerminalDevice, AFullNonBlockingOutputIsWaitedFor) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  fcntl(out[1], F_SETPIPE_SZ, 4096);
  fcntl(out[1], F_SETFL, O_NONBLOCK);
  Use(STDIN_FILENO, out[1]);
  std::string received;
  std::thread reader([&] { received = ReadAvailable(out[0], 300000); });
  const std::string text(300000, 'n');
  Print(text);
  FlushTerminalOutput();
  close(out[1]);
  reader.join();
  EXPECT_EQ(received.size(), text.size());
  close(out[0]);
}

TEST_F(TerminalDevice, KeysTypedAheadOfTheCursorReportAreKeptInOrder) {
  UsePty(5, 3, "ab", "c");
  Print("x");
  ConsoleInfo info{};
  ASSERT_TRUE(terminal->device.getInfo(&terminal->device, &info));
  EXPECT_EQ(info.cursorX, 3) << "the report's column 3, then the x";
  EXPECT_EQ(info.cursorY, 4);
  std::string keys;
  ConsoleKeyEvent event{};
  while (terminal->device.readKeyEvent(&terminal->device, &event) == 1)
    keys += static_cast<char>(event.character);
  EXPECT_EQ(keys, "abc");
}

// After a stop and a continue the shell has printed meanwhile: the next request asks the
// terminal again, and keys typed ahead of the new answer are still keys.
TEST_F(TerminalDevice, AfterAContinueTheNextRequestAsksWhereTheCursorIs) {
  UsePty(1, 1);
  Print("x");
  ReadAvailable(master);
  Print("y");  // no new question without a stop
  FlushConsoleOutput(screen.get());
  EXPECT_EQ(ReadAvailable(master).find("\x1b[6n"), std::string::npos);
  raise(SIGCONT);
  Send(master, "k\x1b[9;5R");
  Print("z");
  EXPECT_NE(ReadAvailable(master).find("\x1b[6n"), std::string::npos);
  ConsoleInfo info{};
  ASSERT_TRUE(terminal->device.getInfo(&terminal->device, &info));
  EXPECT_EQ(info.cursorX, 5) << "the new report's column 5, then the z";
  EXPECT_EQ(info.cursorY, 8);
  ConsoleKeyEvent event{};
  ASSERT_EQ(terminal->device.readKeyEvent(&terminal->device, &event), 1);
  EXPECT_EQ(event.character, 'k');
}

TEST_F(TerminalDevice, FreshTerminalsKeepTheirOwnState) {
  UsePty(7, 1);
  Print("x");
  std::unique_ptr<Terminal> first = std::move(terminal);
  const int firstMaster = master, firstSlave = slave;
  UsePty(12, 1);
  Print("y");
  ConsoleInfo a{}, b{};
  first->device.getInfo(&first->device, &a);
  terminal->device.getInfo(&terminal->device, &b);
  EXPECT_EQ(a.cursorY, 6);
  EXPECT_EQ(b.cursorY, 11) << "the second terminal asked for its own cursor";
  first.reset();
  close(firstMaster);
  close(firstSlave);
}

// Every byte of a redirected input is a key that ends a wait, a NUL too.
TEST_F(TerminalDevice, EveryRedirectedInputByteIsAKeyANulToo) {
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  Use(in[0], STDOUT_FILENO);
  Send(in[1], std::string("\0a\xff", 3));
  close(in[1]);
  int keys = 0;
  ConsoleKeyEvent event{};
  while (terminal->device.readKeyEvent(&terminal->device, &event) == 1) {
    EXPECT_NE(TranslateKey(screen.get(), event.character, event.scanCode, event.virtualKey,
                           event.modifiers),
              NoKeyCode)
        << "byte " << keys;
    ++keys;
  }
  EXPECT_EQ(keys, 3);
  EXPECT_EQ(terminal->device.readKeyEvent(&terminal->device, &event), -1) << "then the end";
  close(in[0]);
}

// A library that calls exit() in the middle of the run: the terminal gets its settings back and
// the gathered output.
TEST(TerminalExit, ExitFromALibraryGivesTheTerminalBackWithItsOutput) {
  int master = -1, slave = -1;
  ASSERT_TRUE(OpenTestPty(&master, &slave, false));
  struct termios before;
  tcgetattr(slave, &before);
  const pid_t child = fork();
  if (child == 0) {
    // The process's own terminal, which lives to the end: only the exit handler can help here.
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    if (static_cast<Terminal*>(TerminalConsole()->self)->opened) std::_Exit(3);
    // Kept where the leak checker sees it: the exit below leaves it on purpose.
    static ScreenContext* const screen = NewScreenContext(LinuxPlatformServices());
    PrintString(screen, reinterpret_cast<const std::uint8_t*>("gathered"), 8, false);
    struct termios during;
    tcgetattr(slave, &during);
    std::exit((during.c_lflag & ECHO) ? 2 : 1);
  }
  const std::string received = ReadAvailable(master, 20);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the program's modes were set before the exit";
  struct termios after;
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_NE(received.find("gathered"), std::string::npos);
  close(master);
  close(slave);
}

// The shell takes the terminal back before the program's stop handler runs (a loaded machine):
// the handler leaves the shell's modes alone and stops with SIGTSTP, not inside a mode change
// stopped by SIGTTOU, where the continue would be lost. Once the program has the terminal again
// and goes on, its modes are back and a key ends its wait. The child is a session of its own with
// the pseudo-terminal as its terminal: a shell and the program, each its own process group.
bool Canonical(int fd) {
  struct termios modes;
  return tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ICANON);
}

// Waits up to 5 s until the terminal's canonical mode is as asked.
bool WaitCanonical(int fd, bool canonical) {
  for (int i = 0; i < 500; ++i) {
    if (Canonical(fd) == canonical) return true;
    usleep(10000);
  }
  return false;
}

// The shell's side; returns the child's exit status: 0 when all went as it should.
int StopWhileTheShellHasTheTerminal(int master, int slave) {
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) return 10;
  signal(SIGTTOU, SIG_IGN);  // the shell may set the terminal's owner from the background
  int ready[2];
  if (pipe(ready) != 0) return 11;
  const pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    char go;
    if (read(ready[0], &go, 1) != 1) _exit(20);
    signal(SIGTTOU, SIG_DFL);
    Terminal terminal(slave, slave);
    ConsoleDevice* d = &terminal.device;
    d->open(d);
    for (;;) {
      ConsoleKeyEvent event{};
      const int got = d->readKeyEvent(d, &event);
      if (got != 0) _exit(got == 1 ? 0 : 21);
      d->waitForInput(d, 1000);
    }
  }
  setpgid(program, program);
  int status = 0;
  const auto fail = [&](int code) {
    kill(program, SIGKILL);
    waitpid(program, &status, 0);
    return code;
  };
  if (tcsetpgrp(slave, program) != 0) return fail(12);
  if (write(ready[1], "g", 1) != 1) return fail(13);
  if (!WaitCanonical(slave, false)) return fail(14);  // the program has its modes
  // The shell takes the terminal and its own modes, then the stop reaches the program.
  if (tcsetpgrp(slave, getpgrp()) != 0) return fail(15);
  struct termios shellModes;
  tcgetattr(slave, &shellModes);
  shellModes.c_lflag |= ICANON | ECHO;
  tcsetattr(slave, TCSANOW, &shellModes);
  kill(-program, SIGTSTP);
  if (waitpid(program, &status, WUNTRACED) != program || !WIFSTOPPED(status)) return fail(16);
  if (WSTOPSIG(status) != SIGTSTP) return fail(17);  // stopped inside the handler
  if (!Canonical(slave)) return fail(18);            // the shell's modes were changed
  // fg: the terminal goes to the program, then the continue.
  if (tcsetpgrp(slave, program) != 0) return fail(19);
  kill(-program, SIGCONT);
  if (!WaitCanonical(slave, false)) return fail(30);
  if (write(master, "k", 1) != 1) return fail(31);
  if (waitpid(program, &status, WUNTRACED) != program) return fail(32);
  if (!WIFEXITED(status)) return fail(33);
  return WEXITSTATUS(status) == 0 ? 0 : 34;
}

TEST(TerminalStop, AStopAfterTheShellTookTheTerminalLeavesItsModesAndGoesOnAtTheContinue) {
  int master = -1, slave = -1;
  ASSERT_TRUE(OpenTestPty(&master, &slave, false));
  const pid_t child = fork();
  if (child == 0) std::_Exit(StopWhileTheShellHasTheTerminal(master, slave));
  close(slave);
  int status = 0;
  waitpid(child, &status, 0);  // the program writes only the cursor query: no draining needed
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10-19: set-up or the stop, 16/17: not stopped by the stop itself, 18: the shell's modes "
         "changed, 30-34: no modes or no key after the continue";
  close(master);
}

struct ReportCase {
  const char* bytes;
  int used, row, column;
};

TEST(CursorReport, IsTakenOnlyWhole) {
  const ReportCase cases[] = {
      {"\x1b[12;40R", 8, 12, 40}, {"\x1b[1;1Rabc", 6, 1, 1},   {"\x1b[12;40", 0, 0, 0},
      {"\x1b[12R", 0, 0, 0},      {"\x1b[;4R", 0, 0, 0},       {"x\x1b[1;1R", 0, 0, 0},
      {"\x1b[1;2~", 0, 0, 0},     {"\x1b[123456;1R", 0, 0, 0},
  };
  for (const ReportCase& c : cases) {
    int row = 0, column = 0;
    const std::string bytes = c.bytes;
    const int used = ParseCursorReport(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       static_cast<int>(bytes.size()), &row, &column);
    EXPECT_EQ(used, c.used) << bytes.substr(1);
    if (used == 0) continue;
    EXPECT_EQ(row, c.row) << bytes.substr(1);
    EXPECT_EQ(column, c.column) << bytes.substr(1);
  }
}

}  // namespace

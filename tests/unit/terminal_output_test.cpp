// The console device on a real pseudo-terminal: what the terminal receives for the first screen.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "demo/demonstration_texts.h"
#include "glyphs/code_page_866.h"
#include "platform/linux/linux_platform.h"
#include "platform/terminal/terminal.h"
#include "screen/console_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_layer.h"
#include "screen/text/print_rules.h"
#include "support/chart.h"
#include "support/pty_reading.h"

namespace {

// Prints the title and the chart to a terminal of the given size whose cursor stands at
// (row, column) when asked; returns everything the terminal received.
std::string FirstScreenOnTerminal(int columns, int rows, int cursorRow) {
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static Terminal terminal(STDIN_FILENO, STDOUT_FILENO);  // fresh, whatever the parent did
    static PlatformServices services = *LinuxPlatformServices();
    services.console = &terminal.device;
    ScreenContext* screen = NewScreenContext(&services);
    constexpr Cp866Text title = DemonstrationTitle;
    PrintString(screen, title.data(), title.length, true);
    PrintCharacterChart(screen);
    FlushTerminalOutput();  // the end of the program
    RestoreTerminal();
    _exit(0);
  }
  std::string received;
  bool answered = false;
  while (ReadMore(master, &received, 5000)) {
    if (!answered && received.find("\x1b[6n") != std::string::npos) {
      const std::string reply = "\x1b[" + std::to_string(cursorRow + 1) + ";1R";
      [[maybe_unused]] ssize_t w = write(master, reply.data(), reply.size());
      answered = true;
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  return received;
}

// Removes the sequences the console device writes itself (cursor moves, erases, scrolling
// regions, the cursor query) and the line feeds of its scrolls; whatever is left is text.
std::string TextOnly(const std::string& s, std::string* unexpected) {
  std::string text;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
      size_t j = i + 2;
      while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) ++j;
      if (j < s.size() && std::string("HXrn").find(s[j]) != std::string::npos) {
        i = j;
        continue;
      }
    }
    if (c == '\r' || c == '\n') continue;  // the pty turns a scroll's \n into \r\n
    if (c < 0x20 || c == 0x7f)
      *unexpected += "byte " + std::to_string(c) + " at " + std::to_string(i) + "; ";
    text += s[i];
  }
  return text;
}

TEST(TerminalOutput, NoPrintedByteReachesTheTerminalAsAControl) {
  const std::string received = FirstScreenOnTerminal(80, 25, 0);
  std::string unexpected;
  const std::string text = TextOnly(received, &unexpected);
  EXPECT_EQ(unexpected, "");
  // Code 27 shows as its arrow and code 7 is never sent as a bell.
  char arrow[4];
  const int n = EncodeUtf8(CodePage866[27], arrow);
  EXPECT_NE(text.find(std::string(arrow, static_cast<size_t>(n))), std::string::npos);
  EXPECT_EQ(received.find('\a'), std::string::npos);
}

TEST(TerminalOutput, EveryCodeArrivesAsItsCodePage866Character) {
  const std::string received = FirstScreenOnTerminal(80, 25, 0);
  std::string unexpected;
  const std::string text = TextOnly(received, &unexpected);
  // Codes 16 to 255 are printed in order, each followed by two spaces.
  std::string expected;
  for (int i = 16; i < 256; ++i) {
    char utf8[4];
    expected.append(utf8, static_cast<size_t>(EncodeUtf8(CodePage866[i], utf8)));
    expected += "  ";
  }
  EXPECT_NE(text.find(expected), std::string::npos);
}

TEST(TerminalOutput, ScrollsGoToTheScrollBackAsLineFeedsInTheBottomRow) {
  // Started on row 20 of 25, the 18 lines of the first screen scroll the terminal 14 times.
  const std::string received = FirstScreenOnTerminal(80, 25, 20);
  size_t lineFeeds = 0;
  for (char c : received) lineFeeds += c == '\n';
  EXPECT_EQ(lineFeeds, 14u);
  EXPECT_EQ(received.find("\x1b[1;25r"), std::string::npos) << "the whole screen scrolls";
}

TEST(TerminalOutput, AOneColumnTerminalStillGetsNoControlBytes) {
  const std::string received = FirstScreenOnTerminal(1, 2, 0);
  std::string unexpected;
  TextOnly(received, &unexpected);
  EXPECT_EQ(unexpected, "");
}

// The chart asks the terminal for its size next to never (it asked once at the first access);
// after a resize the next request asks again and takes the new width.
TEST(TerminalOutput, TheSizeIsAskedForAgainOnlyAfterAResize) {
  struct winsize size {};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
    static PlatformServices services = *LinuxPlatformServices();
    services.console = &terminal.device;
    ScreenContext* screen = NewScreenContext(&services);
    PrintNewline(screen);  // the first access: set-up, cursor question, size
    const long long first = terminal.counted.sizeQueries;
    PrintCharacterChart(screen);
    if (terminal.counted.sizeQueries - first > 5) _exit(2);
    size.ws_col = 40;
    ioctl(STDOUT_FILENO, TIOCSWINSZ, &size);  // the kernel signals the resize to this process
    const long long before = terminal.counted.sizeQueries;
    PrintString(screen, reinterpret_cast<const std::uint8_t*>("x"), 1, false);
    if (terminal.counted.sizeQueries == before) _exit(3);
    if (terminal.columns != 40) _exit(4);
    FlushTerminalOutput();
    RestoreTerminal();
    _exit(0);
  }
  std::string received;
  bool answered = false;
  while (ReadMore(master, &received, 5000)) {
    if (!answered && received.find("\x1b[6n") != std::string::npos) {
      [[maybe_unused]] ssize_t w = write(master, "\x1b[1;1R", 6);
      answered = true;
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the chart asked for the size more than 5 times; 3: "
                                       "not asked again after the resize; 4: the old width kept";
}

}  // namespace

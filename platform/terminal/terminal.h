// The terminal on standard input and output, below the console device.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "screen/console_screen.h"
#include "screen/screen_layer.h"

// What a terminal's console device has sent so far: bytes and write system calls.
struct TerminalOutputCounts {
  long long bytes;
  long long writeCalls;
  long long sizeQueries;  // the terminal asked for its size
};

// Everything the console device knows of one terminal (or of the redirected streams in its
// place). The process's own stands behind TerminalConsole(); a test makes a fresh one over
// descriptors of its own and installs its device.
struct Terminal {
  int input;
  int output;
  bool opened = false;
  bool inputIsTerminal = false;
  bool outputIsTerminal = false;
  bool dumb = false;        // TERM=dumb: plain lines, no query and no cursor movement
  std::thread::id printer;  // the thread that opened it, the only one that prints

  // The input modes from before, given back on every way out. They are taken on standard input
  // for the whole run, or, with standard input redirected, on the terminal of standard output
  // for the moment of the cursor query. Signal handlers read these.
  std::atomic<int> modesTerminal{-1};
  struct termios savedModes {};
  struct termios appliedModes {};  // the program's own, as the terminal took them
  std::atomic<bool> modesSet{false};
  std::atomic<bool> modesReleased{false};  // given back for good: a late SIGCONT takes nothing

  // Output is gathered over any number of requests and goes out in one write before anything
  // waits (a key wait, a beep, the cursor query) and at the end.
  char gathered[1 << 16];
  int gatheredLength = 0;
  TerminalOutputCounts counted{};

  // The layer's own model of the terminal: its size and where its cursor stands.
  int columns = 80, rows = 25;
  int windowRows = 25;  // the rows at the first access: the layer's print area keeps that height
  int cursorX = 0, cursorY = 0;
  bool cursorKnown = false;  // false after a write into the last column (the terminal defers wrap)
  // Set when the process goes on after a stop (meanwhile the shell wrote to the terminal) and when
  // the terminal is resized: the next request asks the terminal where its cursor stands again.
  std::atomic<bool> cursorStale{false};
  // Where the terminal's resize signal reaches this model (the program's own handlers are in
  // place), the size is asked for again only after one (or a stop); otherwise at every request.
  bool sizeFollowsSignal = false;
  std::atomic<bool> sizeStale{true};

  // Input not yet taken as keys: keys typed ahead of the cursor report, a sequence's start.
  std::uint8_t unread[4096];
  int unreadLength = 0;
  bool inputEnded = false;  // a redirected input's end, or the terminal gone
  // The output is a pipe or socket, and its reader has gone (a pager that quit): nothing the
  // terminal waits would show can be seen any more.
  bool outputIsPipe = false;
  bool outputGone = false;
  // An eventfd that ends the key wait's sleep in poll() beside standard input: a code stored by
  // another thread (the close notification) counts it up. -1 if none could be made.
  int wakeFd;

  ConsoleDevice device;

  Terminal(int input, int output);
  ~Terminal();  // sends what it gathered and gives its modes back
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
};

// How long the first access (and the first request after a stop) waits for the terminal to say
// where its cursor is.
inline constexpr int CursorQueryTimeoutMs = 50;

// Parses a cursor position report, ESC [ row ; column R, at the front of the bytes. Returns the
// number of bytes it takes (0 unless they start with a whole report) and the 1-based position.
int ParseCursorReport(const std::uint8_t* bytes, int length, int* row, int* column);

// Console notices: SIGHUP is the console's close, SIGINT an interrupt while interrupts are keys.
// The handler runs with its screen on a thread of its own; nullptr takes it away (waiting for a
// call under way), after which a hang-up ends the program.
void SetTerminalCloseHandler(ScreenContext* screen, ConsoleNoticeHandler handler);

// The console device over standard input and output: a terminal, or redirected streams.
ConsoleDevice* TerminalConsole();
// The terminal's settings back as they were before the first console access, for good. Safe
// anywhere: in a signal handler, at exit, on any thread; it sends no output.
void RestoreTerminal();
// Sends the output the terminal has gathered, on the program's thread: before a beep, at the end.
void FlushTerminalOutput();
// Whether the first console access installs the signal handlers that give the terminal back
// (a program may want its own), and whether Ctrl+C is then handed to the console's close handler
// as an interrupt notice instead of ending the process. Set before the terminal is opened.
void SetTerminalSignalHandlers(bool install, bool interruptsAsNotifications);
// The terminal bell, where standard output is a terminal.
void RingTerminalBell();

// The console device on a terminal: cells become UTF-8 text at cursor positions, scrolls become
// line feeds in the bottom row (so the lines go to the scroll-back), and no byte of printed text
// ever reaches the terminal as a control byte.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "glyphs/code_page_866.h"
#include "platform/linux_platform.h"
#include "platform/terminal_keys.h"
#include "screen/console_screen.h"

namespace {

// ---- Terminal modes ----------------------------------------------------------------------

struct termios savedModes;
std::atomic<bool> modesSaved{false};
std::atomic<bool> modesSet{false};

// Set once the program's end has given the terminal back: a late SIGCONT must not take it again.
std::atomic<bool> modesReleased{false};

void SetInputModes() {
  if (!modesSaved || modesReleased) return;
  struct termios raw = savedModes;
  raw.c_lflag &= ~(ICANON | ECHO);  // single keys at once, and never echoed into the chart
  raw.c_lflag |= ISIG;              // Ctrl+C and Ctrl+\ still arrive as signals
  raw.c_cc[VMIN] = 0;               // reads never block: the wait polls
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) modesSet = true;
}

void RestoreModes() {
  if (modesSaved && modesSet) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    modesSet = false;
  }
}

// ---- Signals -------------------------------------------------------------------------------

// Read by the hang-up signal's handler and the notifier thread, set by the program's thread.
std::atomic<int (*)(int)> closeHandler{nullptr};
int notifyPipe[2] = {-1, -1};

void ReraiseDefault(int signal) {
  RestoreModes();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

void OnEndingSignal(int signal) { ReraiseDefault(signal); }

void OnHangUp(int signal) {
  if (closeHandler && notifyPipe[1] >= 0) {
    const char kind = 2;
    [[maybe_unused]] ssize_t n = write(notifyPipe[1], &kind, 1);
    return;
  }
  ReraiseDefault(signal);
}

void OnContinue(int);

void OnStop(int) {
  const int saved = errno;
  RestoreModes();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops here; SIGCONT comes back through OnContinue
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  SetInputModes();
  signal(SIGTSTP, OnStop);
  errno = saved;
}

void InstallSignalHandlers() {
  for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(s, &action, nullptr);
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnHangUp;
  sigaction(SIGHUP, &action, nullptr);
  action.sa_handler = OnStop;
  sigaction(SIGTSTP, &action, nullptr);
  action.sa_handler = OnContinue;
  sigaction(SIGCONT, &action, nullptr);
}

void NotifierThread() {
  char kind;
  while (read(notifyPipe[0], &kind, 1) == 1) {
    if (auto handler = closeHandler.load()) handler(kind);
  }
}

// ---- Output --------------------------------------------------------------------------------

bool outputIsTerminal = false;
bool inputIsTerminal = false;

struct Utf8Glyph {
  char bytes[4];
  int length;
};
Utf8Glyph utf8Of[256];

void BuildUtf8Table() {
  for (int code = 0; code < 256; ++code)
    utf8Of[code].length = EncodeUtf8(CodePage866[code], utf8Of[code].bytes);
}

char outBuffer[1 << 16];
int outLength = 0;

TerminalOutputCounts counted{};

void WriteAll(int fd, const char* data, int length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, static_cast<size_t>(length));
    counted.writeCalls++;
    if (n > 0) counted.bytes += n;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      struct pollfd p = {fd, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) return;  // the terminal is gone or full: the rest is dropped
    data += n;
    length -= static_cast<int>(n);
  }
}

void Flush() {
  if (outLength == 0) return;
  WriteAll(STDOUT_FILENO, outBuffer, outLength);
  outLength = 0;
}

void Emit(const char* data, int length) {
  if (outLength + length > static_cast<int>(sizeof outBuffer)) Flush();
  std::memcpy(outBuffer + outLength, data, static_cast<size_t>(length));
  outLength += length;
}

void EmitCode(std::uint8_t code) { Emit(utf8Of[code].bytes, utf8Of[code].length); }

void EmitFormat(const char* format, int a, int b = 0) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, format, a, b);
  Emit(text, n);
}

// The layer's own model of the terminal: its size and where its cursor stands.
int columns = 80, rows = 25;
int cursorX = 0, cursorY = 0;
bool cursorKnown = false;  // false after a write into the last column (the terminal defers wrap)

void MoveCursor(int x, int y) {
  if (cursorKnown && cursorX == x && cursorY == y) return;
  EmitFormat("\x1b[%d;%dH", y + 1, x + 1);
  cursorX = x;
  cursorY = y;
  cursorKnown = true;
}

void ReadSize() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  } else {
    columns = 80;
    rows = 25;
  }
  if (cursorX >= columns || cursorY >= rows) {  // the terminal was made smaller
    cursorX = cursorX < columns ? cursorX : columns - 1;
    cursorY = cursorY < rows ? cursorY : rows - 1;
    cursorKnown = false;
  }
}

// ---- Input ---------------------------------------------------------------------------------

std::uint8_t typedAhead[4096];
int typedAheadLength = 0;
bool inputEnded = false;

void KeepTypedAhead(const std::uint8_t* bytes, int n) {
  for (int i = 0; i < n && typedAheadLength < static_cast<int>(sizeof typedAhead); ++i)
    typedAhead[typedAheadLength++] = bytes[i];
}

// Asks the terminal where its cursor is; the answer comes on `input`. Bytes that come on
// standard input before the answer are keys typed ahead: they are kept for the key wait.
bool QueryCursor(int input, int* x, int* y) {
  const bool keep = input == STDIN_FILENO;
  WriteAll(STDOUT_FILENO, "\x1b[6n", 4);
  std::uint8_t reply[256];
  int length = 0;
  for (int waited = 0; waited < 500 && length < static_cast<int>(sizeof reply);) {
    struct pollfd p = {input, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) {
      waited += 50;
      continue;
    }
    const ssize_t n = read(input, reply + length, sizeof reply - length);
    if (n <= 0) break;
    length += static_cast<int>(n);
    // Look for ESC [ row ; column R.
    for (int start = 0; start < length; ++start) {
      if (reply[start] != 0x1b || start + 1 >= length || reply[start + 1] != '[') continue;
      int i = start + 2, row = 0, column = 0;
      while (i < length && reply[i] >= '0' && reply[i] <= '9') row = row * 10 + (reply[i++] - '0');
      if (i >= length || reply[i] != ';') continue;
      ++i;
      while (i < length && reply[i] >= '0' && reply[i] <= '9')
        column = column * 10 + (reply[i++] - '0');
      if (i >= length || reply[i] != 'R') continue;
      if (keep) {
        KeepTypedAhead(reply, start);
        KeepTypedAhead(reply + i + 1, length - i - 1);
      }
      *x = column - 1;
      *y = row - 1;
      return true;
    }
  }
  if (keep) KeepTypedAhead(reply, length);
  return false;
}

// With standard input redirected, the answer to the cursor query still comes from the terminal
// on standard output: it is read there, the terminal set to single keys for that moment only.
bool QueryCursorThroughTerminal(int* x, int* y) {
  char path[256];
  if (ttyname_r(STDOUT_FILENO, path, sizeof path) != 0) return false;
  const int tty = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  bool answered = false;
  struct termios before;
  if (tcgetattr(tty, &before) == 0) {
    struct termios single = before;
    single.c_lflag &= ~(ICANON | ECHO);
    single.c_cc[VMIN] = 0;
    single.c_cc[VTIME] = 0;
    if (tcsetattr(tty, TCSANOW, &single) == 0) {
      answered = QueryCursor(tty, x, y);
      tcsetattr(tty, TCSANOW, &before);
    }
  }
  close(tty);
  return answered;
}

// ---- The console device --------------------------------------------------------------------

void Open(ConsoleDevice*) {
  signal(SIGPIPE, SIG_IGN);  // a closed pipe is a failed write, not the end of the program
  inputIsTerminal = isatty(STDIN_FILENO);
  outputIsTerminal = isatty(STDOUT_FILENO);
  BuildUtf8Table();
  if (inputIsTerminal && tcgetattr(STDIN_FILENO, &savedModes) == 0) {
    modesSaved = true;
    InstallSignalHandlers();
    SetInputModes();
  }
  if (!outputIsTerminal) return;
  ReadSize();
  int x = 0, y = 0;
  if (inputIsTerminal ? QueryCursor(STDIN_FILENO, &x, &y) : QueryCursorThroughTerminal(&x, &y)) {
    cursorX = x;
    cursorY = y;
    cursorKnown = true;
    ReadSize();
  }
}

bool GetInfo(ConsoleDevice*, ConsoleInfo* info) {
  if (!outputIsTerminal) return false;
  ReadSize();
  info->bufferColumns = columns;
  info->bufferRows = rows;
  info->windowTop = 0;
  info->windowBottom = rows - 1;
  info->cursorX = cursorX;
  info->cursorY = cursorY;
  info->attribute = 7;
  return true;
}

bool WriteCells(ConsoleDevice*, int x, int y, const std::uint8_t* bytes, int n, std::uint16_t) {
  if (x < 0 || y < 0 || x >= columns || y >= rows) return false;  // a terminal made smaller
  if (n > columns - x) n = columns - x;
  MoveCursor(x, y);
  for (int i = 0; i < n; ++i) EmitCode(bytes[i]);
  cursorX = x + n;
  if (cursorX >= columns) cursorKnown = false;  // the terminal's own wrap is still pending
  return true;
}

void ScrollRect(ConsoleDevice*, int, int top, int, int bottom, int, int destY, std::uint16_t) {
  const int count = top - destY;
  if (count <= 0 || destY < 0 || bottom >= rows) return;
  const bool wholeScreen = destY == 0 && bottom == rows - 1;
  if (!wholeScreen) EmitFormat("\x1b[%d;%dr", destY + 1, bottom + 1);  // a scrolling region
  cursorKnown = false;
  MoveCursor(0, bottom);
  for (int i = 0; i < count; ++i) Emit("\n", 1);
  if (!wholeScreen) Emit("\x1b[r", 3);
  cursorKnown = false;
}

void FillBlank(ConsoleDevice*, int x, int y, int n, std::uint16_t) {
  if (x < 0 || y < 0 || x >= columns || y >= rows || n <= 0) return;
  MoveCursor(x, y);
  EmitFormat("\x1b[%dX", n);  // erase n cells, the cursor stays
}

void SetCursor(ConsoleDevice*, int x, int y) {
  if (x < 0 || y < 0 || x >= columns || y >= rows) return;
  MoveCursor(x, y);
}

void SetWindow(ConsoleDevice*, int, int, int, int) {}  // a terminal's window is its buffer

int WriteRaw(ConsoleDevice*, const std::uint8_t* bytes, int n) {
  if (outputIsTerminal) {
    // Too small to draw on, but still a terminal: the characters, never control bytes.
    for (int i = 0; i < n; ++i) EmitCode(bytes[i]);
    Flush();
    return n;
  }
  for (;;) {
    const ssize_t written = write(STDOUT_FILENO, bytes, static_cast<size_t>(n));
    if (written < 0 && errno == EINTR) continue;
    return written < 0 ? -1 : static_cast<int>(written);
  }
}

void FlushDevice(ConsoleDevice*) { Flush(); }

int ReadKeyEvent(ConsoleDevice*, ConsoleKeyEvent* event) { return ReadTerminalKeyEvent(event); }

ConsoleDevice terminal = {
    nullptr,   Open,      GetInfo,  WriteCells,  ScrollRect,   FillBlank,
    SetCursor, SetWindow, WriteRaw, FlushDevice, ReadKeyEvent,
};

}  // namespace

int TerminalReadInput(std::uint8_t* buffer, int size, int timeoutMs) {
  if (size <= 0) return 0;
  if (typedAheadLength > 0) {
    const int n = typedAheadLength < size ? typedAheadLength : size;
    std::memcpy(buffer, typedAhead, static_cast<size_t>(n));
    std::memmove(typedAhead, typedAhead + n, static_cast<size_t>(typedAheadLength - n));
    typedAheadLength -= n;
    return n;
  }
  if (inputEnded) return -1;
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&p, 1, timeoutMs);
  if (ready < 0) return 0;
  if (ready == 0) return 0;
  if (p.revents & POLLNVAL) {
    inputEnded = true;
    return -1;
  }
  const ssize_t n = read(STDIN_FILENO, buffer, static_cast<size_t>(size));
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  if (n <= 0) {
    // A terminal in non-canonical mode reads 0 when nothing is there; poll said there was,
    // so this is the end of the input (a closed pipe, a file's end, a terminal gone).
    inputEnded = true;
    return -1;
  }
  return static_cast<int>(n);
}

bool TerminalInputIsTerminal() { return inputIsTerminal; }

void SetTerminalCloseHandler(int (*handler)(int kind)) {
  static std::once_flag started;
  if (handler) {
    std::call_once(started, [] {
      if (pipe(notifyPipe) != 0) return;
      fcntl(notifyPipe[0], F_SETFD, FD_CLOEXEC);
      fcntl(notifyPipe[1], F_SETFD, FD_CLOEXEC);
      std::thread(NotifierThread).detach();
    });
  }
  closeHandler = handler;
}

ConsoleDevice* TerminalConsole() { return &terminal; }

void RestoreTerminal() {
  Flush();
  modesReleased = true;
  RestoreModes();
}

void RingTerminalBell() {
  if (outputIsTerminal) WriteAll(STDOUT_FILENO, "\a", 1);
}

TerminalOutputCounts TerminalOutputCounted() { return counted; }

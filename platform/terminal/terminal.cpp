// The console device on a terminal: cells become UTF-8 text at cursor positions, scrolls become
// line feeds in the bottom row (so the lines go to the scroll-back), and no byte of printed text
// ever reaches the terminal as a control byte.
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "glyphs/code_page_866.h"
#include "platform/linux/process_record.h"
#include "platform/shared/virtual_keys.h"
#include "platform/terminal/terminal_keys.h"
#include "screen/keys/translate_key.h"
#include "screen/screen_layer.h"

namespace {

Terminal* Self(ConsoleDevice* device) { return static_cast<Terminal*>(device->self); }

// Signals, the bell and the exit belong to the process, not to one terminal.
ProcessRecord::TerminalSignals& Signals() { return Process().terminal; }

// ---- Terminal modes ----------------------------------------------------------------------

void ApplyInputModes(Terminal* t) {
  const int fd = t->modesTerminal;
  if (fd < 0 || t->modesReleased) return;
  struct termios single = t->savedModes;
  single.c_lflag &= ~(ICANON | ECHO);  // single keys at once, and never echoed into the chart
  single.c_lflag |= ISIG;              // Ctrl+C and Ctrl+\ still arrive as signals
  single.c_iflag &= ~IXON;             // no flow control: Ctrl+S is a key, not a frozen output
  single.c_cc[VMIN] = 0;               // reads never block: the wait sleeps in poll()
  single.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &single) != 0) return;
  if (tcgetattr(fd, &t->appliedModes) != 0) t->appliedModes = single;
  t->modesSet = true;
}

bool TakeInputModes(Terminal* t, int fd) {
  if (tcgetattr(fd, &t->savedModes) != 0) return false;
  t->modesTerminal = fd;
  ApplyInputModes(t);
  return true;
}

// Whether the terminal still has the program's modes. Modes that someone changed since (a pager
// that shares the terminal and quit, restoring what it had found) are theirs now.
bool StillOwnModes(const Terminal* t) {
  struct termios now {};
  if (tcgetattr(t->modesTerminal, &now) != 0) return true;
  const struct termios& own = t->appliedModes;
  return now.c_iflag == own.c_iflag && now.c_oflag == own.c_oflag && now.c_cflag == own.c_cflag &&
         now.c_lflag == own.c_lflag && std::memcmp(now.c_cc, own.c_cc, sizeof now.c_cc) == 0;
}

// Only async-signal-safe calls: this runs in signal handlers and at exit. The flag is cleared
// only after the modes are back, so a signal handled on another thread meanwhile gives them back
// itself before the process ends.
void GiveBackInputModes(Terminal* t) {
  if (!t->modesSet) return;
  if (StillOwnModes(t)) tcsetattr(t->modesTerminal, TCSANOW, &t->savedModes);
  t->modesSet = false;
}

// ---- Signals -------------------------------------------------------------------------------

void GiveBackActive() {
  if (Terminal* t = Signals().activeTerminal) GiveBackInputModes(t);
}

void SetDisposition(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

// Every terminating signal is held while this runs. The terminal is given back first; only then
// does the signal get its default action back, and the raised copy ends the process with the
// signal's own status. Another thread that takes a second one meanwhile runs this too, so the
// process never ends before the modes are back.
void OnEndingSignal(int signal) {
  GiveBackActive();
  SetDisposition(signal, SIG_DFL, 0);
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

// Ctrl+C while the program takes interrupts as keys: the notifier hands it on.
void OnInterrupt(int signal) {
  if (Signals().interruptsNotified && Signals().closeHandler && Signals().notifyPipe[1] >= 0) {
    const int savedErrno = errno;
    const ConsoleNotice notice = ConsoleNotice::Interrupt;
    [[maybe_unused]] ssize_t n = write(Signals().notifyPipe[1], &notice, 1);
    errno = savedErrno;
    return;
  }
  OnEndingSignal(signal);
}

void OnHangUp(int signal) {
  if (Signals().closeHandler && Signals().notifyPipe[1] >= 0) {
    const ConsoleNotice notice = ConsoleNotice::Close;
    [[maybe_unused]] ssize_t n = write(Signals().notifyPipe[1], &notice, 1);
    return;
  }
  GiveBackActive();
  SetDisposition(signal, SIG_DFL, 0);
  raise(signal);
}

// Whether this process group has the terminal now. A job the shell has taken it back from (the
// job continued in the background, or stopped only after the shell had printed its prompt) leaves
// the modes to the shell: changing them would stop the process with SIGTTOU. A terminal that is
// not the controlling one has no owner and stops nobody.
bool OwnsTerminal(const Terminal* t) {
  const pid_t owner = tcgetpgrp(t->modesTerminal);
  return owner < 0 || owner == getpgrp();
}

void ApplyActive() {
  Terminal* t = Signals().activeTerminal;
  if (t && OwnsTerminal(t)) ApplyInputModes(t);
}

// Before a stop: the modes go back only while this job still has the terminal. SIGTTOU is held
// meanwhile, so a shell that takes the terminal just then cannot stop the process inside the
// handler, where the continue would find it and the stop that follows would keep it for ever.
void GiveBackBeforeStop() {
  Terminal* t = Signals().activeTerminal;
  if (t == nullptr || !OwnsTerminal(t)) return;
  sigset_t hold, before;
  sigemptyset(&hold);
  sigaddset(&hold, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &hold, &before);
  GiveBackInputModes(t);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void OnStop(int) {
  const int savedErrno = errno;
  // A session leader (a terminal's own command: `exec glifoza`, `xterm -e`, `setsid`) is in an
  // orphaned process group: the kernel discards its stop and nothing would ever continue it, so
  // the terminal keeps the program's modes and the program simply goes on.
  if (getsid(0) == getpid()) {
    errno = savedErrno;
    return;
  }
  GiveBackBeforeStop();
  const unsigned continuesBefore = Signals().continues;
  SetDisposition(SIGTSTP, SIG_DFL, 0);
  raise(SIGTSTP);
  // SIGTSTP is blocked while its handler runs: let it through here, so the stop happens now and
  // not only when the handler returns. The SIGCONT that ends it runs OnContinue in the meantime.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  SetDisposition(SIGTSTP, OnStop, SA_RESTART);
  // No SIGCONT came: the kernel discarded the stop (another orphaned process group). The
  // terminal is taken again at once.
  if (Signals().continues == continuesBefore) ApplyActive();
  errno = savedErrno;
}

// A resized terminal moves its cursor by itself (it rewraps lines, or brings scrolled-off lines
// back): the next request asks the terminal where the cursor stands, as after a stop.
void OnResize(int) {
  if (Terminal* t = Signals().activeTerminal) {
    t->sizeStale = true;
    t->cursorStale = true;
  }
}

void OnContinue(int) {
  const int savedErrno = errno;
  ++Signals().continues;
  if (Terminal* t = Signals().activeTerminal) {
    t->sizeStale = true;  // a resize while stopped reached no handler of ours
    t->cursorStale = true;
  }
  ApplyActive();
  errno = savedErrno;
}

// The signals whose default action ends the process, but the hang-up (the console's close) and
// the interrupt. The first ones are always the program's; the others, and the real-time ones,
// stay ignored when the program was started with them ignored.
constexpr int kHandledEndingSignals[] = {SIGQUIT, SIGTERM, SIGSEGV, SIGBUS,
                                         SIGFPE,  SIGILL,  SIGABRT};
constexpr int kOtherEndingSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                       SIGXFSZ, SIGSYS,  SIGTRAP, SIGPOLL,   SIGPWR,  SIGSTKFLT};

bool Ignored(int signal) {
  struct sigaction now {};
  return sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void InstallEndingHandler(int signal, void (*handler)(int), int flags, const sigset_t& hold) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  action.sa_mask = hold;
  sigaction(signal, &action, nullptr);
}

void InstallSignalHandlers() {
  sigset_t hold;  // every terminating signal
  sigemptyset(&hold);
  sigaddset(&hold, SIGHUP);
  sigaddset(&hold, SIGINT);
  for (int s : kHandledEndingSignals) sigaddset(&hold, s);
  for (int s : kOtherEndingSignals) sigaddset(&hold, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&hold, s);
  InstallEndingHandler(SIGINT, OnInterrupt, SA_RESTART, hold);
  for (int s : kHandledEndingSignals) InstallEndingHandler(s, OnEndingSignal, 0, hold);
  for (int s : kOtherEndingSignals)
    if (!Ignored(s)) InstallEndingHandler(s, OnEndingSignal, 0, hold);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
    if (!Ignored(s)) InstallEndingHandler(s, OnEndingSignal, 0, hold);
  SetDisposition(SIGHUP, OnHangUp, SA_RESTART);
  SetDisposition(SIGTSTP, OnStop, SA_RESTART);
  SetDisposition(SIGCONT, OnContinue, SA_RESTART);
  SetDisposition(SIGWINCH, OnResize, SA_RESTART);
}

void NotifierThread() {
  ConsoleNotice notice;
  while (read(Signals().notifyPipe[0], &notice, 1) == 1) {
    std::lock_guard<std::mutex> hold(Signals().closeLock);
    if (auto handler = Signals().closeHandler.load()) handler(Signals().closeScreen, notice);
  }
}

// ---- Output --------------------------------------------------------------------------------

struct Utf8Glyph {
  char bytes[4];
  int length;
};

struct Utf8Table {
  Utf8Glyph of[256];
  Utf8Table() {
    for (int code = 0; code < 256; ++code)
      of[code].length = EncodeUtf8(CodePage866[code], of[code].bytes);
  }
};
const Utf8Table utf8;

void WriteAll(Terminal* t, const char* data, int length) {
  while (length > 0) {
    const ssize_t n = write(t->output, data, static_cast<size_t>(length));
    t->counted.writeCalls++;
    if (n > 0) t->counted.bytes += n;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      struct pollfd p = {t->output, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    if (n < 0 && errno == EPIPE) t->outputGone = t->outputIsPipe;
    if (n <= 0) return;  // the terminal is gone or the pipe closed: the rest is dropped
    data += n;
    length -= static_cast<int>(n);
  }
}

void Flush(Terminal* t) {
  if (t->gatheredLength == 0) return;
  WriteAll(t, t->gathered, t->gatheredLength);
  t->gatheredLength = 0;
}

void Emit(Terminal* t, const char* data, int length) {
  constexpr int kRoom = static_cast<int>(sizeof t->gathered);
  if (t->gatheredLength + length > kRoom) {
    Flush(t);
    if (length > kRoom) {  // a request longer than the whole buffer goes out as it is
      WriteAll(t, data, length);
      return;
    }
  }
  std::memcpy(t->gathered + t->gatheredLength, data, static_cast<size_t>(length));
  t->gatheredLength += length;
}

void EmitCode(Terminal* t, std::uint8_t code) {
  Emit(t, utf8.of[code].bytes, utf8.of[code].length);
}

void EmitFormat(Terminal* t, const char* format, int a, int b = 0) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, format, a, b);
  Emit(t, text, n);
}

// A terminal that names itself dumb (an editor's shell buffer, a serial console, a log) has no
// cursor movement: the cursor gets where it is sent with plain text, line breaks, carriage
// returns, backspaces and spaces. A row above the cursor's is begun on a new line.
void PlainCursorTo(Terminal* t, int x, int y) {
  if (y != t->cursorY) {
    for (int row = t->cursorY; row < y - 1; ++row) Emit(t, "\r\n", 2);
    Emit(t, "\r\n", 2);
    t->cursorX = 0;
  } else if (x < t->cursorX && x == 0) {
    Emit(t, "\r", 1);
    t->cursorX = 0;
  }
  for (; t->cursorX > x; --t->cursorX) Emit(t, "\b", 1);
  for (; t->cursorX < x; ++t->cursorX) Emit(t, " ", 1);
  t->cursorY = y;
}

// Places the terminal's cursor, unless the model says it stands there already.
void SendCursorTo(Terminal* t, int x, int y) {
  if (t->dumb) {
    PlainCursorTo(t, x, y);
    return;
  }
  if (t->cursorKnown && t->cursorX == x && t->cursorY == y) return;
  EmitFormat(t, "\x1b[%d;%dH", y + 1, x + 1);
  t->cursorX = x;
  t->cursorY = y;
  t->cursorKnown = true;
}

void ReadSize(Terminal* t) {
  t->counted.sizeQueries++;
  struct winsize size {};
  if (ioctl(t->output, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    t->columns = size.ws_col;
    t->rows = size.ws_row;
  } else {
    t->columns = 80;
    t->rows = 25;
  }
  if (t->cursorX >= t->columns || t->cursorY >= t->rows) {  // the terminal was made smaller
    t->cursorX = t->cursorX < t->columns ? t->cursorX : t->columns - 1;
    t->cursorY = t->cursorY < t->rows ? t->cursorY : t->rows - 1;
    t->cursorKnown = false;
  }
}

// ---- Input ---------------------------------------------------------------------------------

void KeepUnread(Terminal* t, const std::uint8_t* bytes, int n) {
  const int room = static_cast<int>(sizeof t->unread) - t->unreadLength;
  if (n > room) n = room;
  if (n <= 0) return;
  std::memcpy(t->unread + t->unreadLength, bytes, static_cast<size_t>(n));
  t->unreadLength += n;
}

void ConsumeUnread(Terminal* t, int n) {
  std::memmove(t->unread, t->unread + n, static_cast<size_t>(t->unreadLength - n));
  t->unreadLength -= n;
}

// Adds what standard input has to the unread bytes, waiting at most timeoutMs for it.
void ReadMoreInput(Terminal* t, int timeoutMs) {
  const int room = static_cast<int>(sizeof t->unread) - t->unreadLength;
  if (t->inputEnded || room == 0) return;
  struct pollfd p = {t->input, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return;
  if (p.revents & POLLNVAL) {
    t->inputEnded = true;
    return;
  }
  const ssize_t n = read(t->input, t->unread + t->unreadLength, static_cast<size_t>(room));
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    // A terminal in non-canonical mode reads 0 when nothing is there; poll said there was,
    // so this is the end of the input (a closed pipe, a file's end, a terminal gone).
    t->inputEnded = true;
    return;
  }
  t->unreadLength += static_cast<int>(n);
}

// A byte of a standard input that is no terminal: one key press of that character. A NUL is
// what Ctrl+2 types on a PC, whose code (extended 3) ends a wait like any other key's.
ConsoleKeyEvent RedirectedKeyEvent(std::uint8_t byte) {
  if (byte == 0)
    return ConsoleKeyEvent{true, 1, 0, KeyOfCharacter('2').scanCode, 0, LeftCtrlModifier};
  return ConsoleKeyEvent{true, 1, byte, 0, 0, 0};
}

// How long the rest of a sequence may take to arrive before an Esc counts as the key alone.
constexpr int kEscapeTimeoutMs = 30;

int ReadKeyEvent(ConsoleDevice* device, ConsoleKeyEvent* event) {
  Terminal* t = Self(device);
  for (;;) {
    if (t->unreadLength == 0) ReadMoreInput(t, 0);
    // Once the reader of the output has gone, no key is asked for what nobody can see.
    if (t->unreadLength == 0) return t->inputEnded || t->outputGone ? -1 : 0;
    if (!t->inputIsTerminal) {
      *event = RedirectedKeyEvent(t->unread[0]);
      ConsumeUnread(t, 1);
      return 1;
    }
    bool isKey = false;
    int used = ParseTerminalKey(t->unread, t->unreadLength, false, event, &isKey);
    while (used == 0) {
      // The rest of a sequence comes at once or not at all: what has not come by the time-out
      // never belonged to it.
      const int before = t->unreadLength;
      ReadMoreInput(t, kEscapeTimeoutMs);
      used = ParseTerminalKey(t->unread, t->unreadLength, t->unreadLength == before, event, &isKey);
    }
    ConsumeUnread(t, used);
    if (isKey) return 1;
  }
}

// Sleeps until standard input has something (or has ended), a wake came, a signal arrived (a
// stop and a continue) or the time is up. Without a wake descriptor it looks every 50 ms.
void WaitForInput(ConsoleDevice* device, int timeoutMs) {
  Terminal* t = Self(device);
  if (t->unreadLength > 0 || t->inputEnded || t->outputGone) return;
  constexpr int kLookMs = 50;
  if (t->wakeFd < 0 && (timeoutMs < 0 || timeoutMs > kLookMs)) timeoutMs = kLookMs;
  // A piped output reports its reader's end as an error, whatever it is asked for.
  struct pollfd p[3] = {
      {t->input, POLLIN, 0}, {t->wakeFd, POLLIN, 0}, {t->outputIsPipe ? t->output : -1, 0, 0}};
  if (poll(p, 3, timeoutMs) <= 0) return;  // EINTR too: the caller looks and waits again
  if (p[2].revents & (POLLERR | POLLHUP)) t->outputGone = true;
  if (p[1].revents & POLLIN) {
    eventfd_t wakes;
    eventfd_read(t->wakeFd, &wakes);
  }
}

void WakeInputWait(ConsoleDevice* device) {
  Terminal* t = Self(device);
  if (t->wakeFd >= 0) eventfd_write(t->wakeFd, 1);
}

// ---- The cursor query ----------------------------------------------------------------------

long long NowMs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Asks the terminal where its cursor is; the answer comes on `fd`. Bytes that come before or
// after the answer on standard input are keys typed ahead: they are kept for the key wait.
bool QueryCursor(Terminal* t, int fd, bool keepTypedAhead, int* x, int* y) {
  Flush(t);
  WriteAll(t, "\x1b[6n", 4);
  std::uint8_t reply[256];
  int length = 0;
  const long long deadline = NowMs() + CursorQueryTimeoutMs;
  while (length < static_cast<int>(sizeof reply)) {
    const long long left = deadline - NowMs();
    if (left <= 0) break;
    struct pollfd p = {fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = read(fd, reply + length, sizeof reply - static_cast<size_t>(length));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    length += static_cast<int>(n);
    for (int start = 0; start < length; ++start) {
      int row = 0, column = 0;
      const int used = ParseCursorReport(reply + start, length - start, &row, &column);
      if (used == 0) continue;
      if (keepTypedAhead) {
        KeepUnread(t, reply, start);
        KeepUnread(t, reply + start + used, length - start - used);
      }
      *x = column - 1;
      *y = row - 1;
      return true;
    }
  }
  if (keepTypedAhead) KeepUnread(t, reply, length);
  return false;
}

// With standard input redirected, the answer to the cursor query still comes from the terminal
// on standard output: it is read there, the terminal set to single keys for that moment only.
bool QueryCursorThroughTerminal(Terminal* t, int* x, int* y) {
  char path[256];
  if (ttyname_r(t->output, path, sizeof path) != 0) return false;
  const int tty = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  bool answered = false;
  if (TakeInputModes(t, tty)) {
    answered = QueryCursor(t, tty, false, x, y);
    GiveBackInputModes(t);
    t->modesTerminal = -1;
  }
  close(tty);
  return answered;
}

// Takes where the terminal's cursor stands into the model. Without an answer the model keeps its
// position, but the next output places the cursor explicitly.
void AskCursorPosition(Terminal* t) {
  t->cursorKnown = false;
  int x = 0, y = 0;
  const bool answered = t->inputIsTerminal ? QueryCursor(t, t->input, true, &x, &y)
                                           : QueryCursorThroughTerminal(t, &x, &y);
  if (!answered) return;
  t->cursorX = x;
  t->cursorY = y;
  t->cursorKnown = true;
  ReadSize(t);
}

// ---- The end -------------------------------------------------------------------------------

// A library that calls exit() (Xlib when its display dies) still leaves the terminal as it was.
// The gathered output goes too, unless exit() came from another thread while this one printed.
void OnProcessExit() {
  Terminal* t = Signals().activeTerminal;
  if (t == nullptr) return;
  if (std::this_thread::get_id() == t->printer) Flush(t);
  RestoreTerminal();
}

// ---- The console device --------------------------------------------------------------------

void Open(ConsoleDevice* device) {
  Terminal* t = Self(device);
  if (t->opened) return;
  t->opened = true;
  t->printer = std::this_thread::get_id();
  // A closed pipe is a failed write, not the end of the program; a program that keeps its
  // signals keeps this one too.
  if (Signals().handlersWanted) signal(SIGPIPE, SIG_IGN);
  t->inputIsTerminal = isatty(t->input);
  t->outputIsTerminal = isatty(t->output);
  struct stat output {};
  t->outputIsPipe = !t->outputIsTerminal && fstat(t->output, &output) == 0 &&
                    (S_ISFIFO(output.st_mode) || S_ISSOCK(output.st_mode));
  t->outputGone = false;
  Signals().activeTerminal = t;
  std::call_once(Signals().exitHandled, [] { std::atexit(OnProcessExit); });
  if ((t->inputIsTerminal || t->outputIsTerminal) && Signals().handlersWanted) {
    // Before any mode changes: whatever ends the process from here on gives them back.
    std::call_once(Signals().handlersInstalled, InstallSignalHandlers);
    t->sizeFollowsSignal = true;
  }
  if (t->inputIsTerminal) TakeInputModes(t, t->input);
  if (!t->outputIsTerminal) return;
  ReadSize(t);
  t->windowRows = t->rows;
  t->cursorStale = false;
  const char* name = std::getenv("TERM");
  t->dumb = name != nullptr && std::strcmp(name, "dumb") == 0;
  if (t->dumb) {
    // It would not answer a cursor query and would show the query as text: the output starts
    // where the shell left the cursor, at the start of a line.
    t->cursorX = t->cursorY = 0;
    return;
  }
  AskCursorPosition(t);
}

bool GetInfo(ConsoleDevice* device, ConsoleInfo* info) {
  Terminal* t = Self(device);
  if (!t->outputIsTerminal) return false;
  // After a stop the shell has printed: the cursor is where the terminal says, not where it was.
  if (t->cursorStale.exchange(false) && !t->dumb) AskCursorPosition(t);
  if (!t->sizeFollowsSignal || t->sizeStale.exchange(false)) ReadSize(t);
  info->bufferColumns = t->columns;
  info->bufferRows = t->rows;
  // The layer keeps the height of its print area from its first request. A terminal grown since
  // is a buffer taller than that window: the window lies at the bottom, or lower down from the
  // cursor's row when the cursor stands above it.
  const int windowRows = std::min(t->rows, t->windowRows);
  info->windowTop = std::min(t->rows - windowRows, t->cursorY);
  info->windowBottom = info->windowTop + windowRows - 1;
  info->cursorX = t->cursorX;
  info->cursorY = t->cursorY;
  info->attribute = 7;
  return true;
}

bool Inside(const Terminal* t, int x, int y) {
  return x >= 0 && y >= 0 && x < t->columns && y < t->rows;  // false on a terminal made smaller
}

bool WriteCells(ConsoleDevice* device, int x, int y, const std::uint8_t* bytes, int n,
                std::uint16_t) {
  Terminal* t = Self(device);
  if (!Inside(t, x, y)) return false;
  if (n > t->columns - x) n = t->columns - x;
  SendCursorTo(t, x, y);
  for (int i = 0; i < n; ++i) EmitCode(t, bytes[i]);
  t->cursorX = x + n;
  if (t->cursorX >= t->columns) t->cursorKnown = false;  // the terminal's own wrap is pending
  return true;
}

void ScrollRect(ConsoleDevice* device, int, int top, int, int bottom, int, int destY,
                std::uint16_t) {
  Terminal* t = Self(device);
  const int count = top - destY;
  if (count <= 0 || destY < 0 || bottom >= t->rows) return;
  if (t->dumb) {  // the lines move up under the cursor; the next row is reached by line breaks
    t->cursorY -= count;
    return;
  }
  const bool wholeScreen = destY == 0 && bottom == t->rows - 1;
  if (!wholeScreen) EmitFormat(t, "\x1b[%d;%dr", destY + 1, bottom + 1);  // a scrolling region
  t->cursorKnown = false;
  SendCursorTo(t, 0, bottom);
  for (int i = 0; i < count; ++i) Emit(t, "\n", 1);
  if (!wholeScreen) Emit(t, "\x1b[r", 3);
  t->cursorKnown = false;
}

void FillBlank(ConsoleDevice* device, int x, int y, int n, std::uint16_t) {
  Terminal* t = Self(device);
  if (!Inside(t, x, y) || n <= 0 || t->dumb) return;  // plain text erases nothing
  SendCursorTo(t, x, y);
  EmitFormat(t, "\x1b[%dX", n);  // erase n cells, the cursor stays
}

void SetCursor(ConsoleDevice* device, int x, int y) {
  Terminal* t = Self(device);
  if (Inside(t, x, y)) SendCursorTo(t, x, y);
}

void SetWindow(ConsoleDevice*, int, int, int, int) {}  // a terminal's window is its buffer

int WriteRaw(ConsoleDevice* device, const std::uint8_t* bytes, int n) {
  Terminal* t = Self(device);
  if (t->outputIsTerminal) {
    // Too small to draw on, but still a terminal: the characters, never control bytes.
    for (int i = 0; i < n; ++i) EmitCode(t, bytes[i]);
  } else {
    Emit(t, reinterpret_cast<const char*>(bytes), n);
  }
  return n;
}

void FlushDevice(ConsoleDevice* device) { Flush(Self(device)); }

// The screen that had the terminal closes: its output goes, its modes go back, and a later open
// starts afresh (a new cursor query, the modes taken again).
void CloseDevice(ConsoleDevice* device) {
  Terminal* t = Self(device);
  if (!t->opened) return;
  Flush(t);
  t->modesReleased = true;
  GiveBackInputModes(t);
  t->modesTerminal = -1;
  t->modesReleased = false;
  t->opened = false;
  t->cursorKnown = false;
  t->unreadLength = 0;
  t->inputEnded = false;
}

}  // namespace

Terminal::Terminal(int in, int out)
    : input(in),
      output(out),
      wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      device{this,         Open,         GetInfo,       WriteCells, ScrollRect,
             FillBlank,    SetCursor,    SetWindow,     WriteRaw,   FlushDevice,
             ReadKeyEvent, WaitForInput, WakeInputWait, CloseDevice} {}

Terminal::~Terminal() {
  if (std::this_thread::get_id() == printer) Flush(this);
  GiveBackInputModes(this);
  Terminal* self = this;
  Signals().activeTerminal.compare_exchange_strong(self, nullptr);
  if (wakeFd >= 0) close(wakeFd);
}

int ParseCursorReport(const std::uint8_t* bytes, int length, int* row, int* column) {
  if (length < 6 || bytes[0] != 0x1b || bytes[1] != '[') return 0;
  int i = 2;
  int values[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const int start = i;
    while (i < length && bytes[i] >= '0' && bytes[i] <= '9' && i - start < 5)
      values[k] = values[k] * 10 + (bytes[i++] - '0');
    if (i == start || i >= length || bytes[i] != (k == 0 ? ';' : 'R')) return 0;
    ++i;
  }
  *row = values[0];
  *column = values[1];
  return i;
}

void SetTerminalCloseHandler(ScreenContext* screen, ConsoleNoticeHandler handler) {
  if (handler) {
    std::call_once(Signals().notifierStarted, [] {
      if (pipe(Signals().notifyPipe) != 0) return;
      fcntl(Signals().notifyPipe[0], F_SETFD, FD_CLOEXEC);
      fcntl(Signals().notifyPipe[1], F_SETFD, FD_CLOEXEC);
      std::thread(NotifierThread).detach();
    });
  }
  std::lock_guard<std::mutex> hold(Signals().closeLock);
  Signals().closeScreen = handler ? screen : nullptr;
  Signals().closeHandler = handler;
}

ConsoleDevice* TerminalConsole() {
  static Terminal* const process = new Terminal(STDIN_FILENO, STDOUT_FILENO);  // lives to the end
  return &process->device;
}

void SetTerminalSignalHandlers(bool install, bool interruptsAsNotifications) {
  Signals().handlersWanted = install;
  Signals().interruptsNotified = interruptsAsNotifications;
}

void RestoreTerminal() {
  if (Terminal* t = Signals().activeTerminal) {
    t->modesReleased = true;
    GiveBackInputModes(t);
  }
}

void FlushTerminalOutput() {
  if (Terminal* t = Signals().activeTerminal) Flush(t);
}

void RingTerminalBell() {
  Terminal* t = Signals().activeTerminal;
  if (t == nullptr || !t->outputIsTerminal) return;
  Emit(t, "\a", 1);
  Flush(t);
}

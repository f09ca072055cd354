// The Windows console device. On a console the operations are the console API's own: the
// screen buffer's information, cells written with WriteConsoleOutputW (each byte as the character
// code page 866 gives it, the PC symbols of the codes below 32 and 127 too, which the A form
// would hand the console as control characters to show as it likes), rectangles scrolled with
// ScrollConsoleScreenBufferA, the cursor and the visible window set directly, keys read as input
// records. While the program has the console its code pages are 866 (so that the cells' bytes
// and the keys' characters are code page 866), and its input reads single keys; both go back as
// they were on every way out: the screen's close, the process's exit, a control notification
// that ends it, an exception nobody handles. An output that is no console (a file, a pipe, NUL)
// gets the bytes unchanged through WriteFile; a standard input that is no console is read as
// bytes, each one key.
#include "platform/windows_console/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "glyphs/code_page_866.h"
#include "platform/shared/virtual_keys.h"
#include "screen/console_screen.h"
#include "screen/keys/translate_key.h"

namespace {

enum class InputKind { None, Console, Pipe, File };

struct WindowsConsoleState {
  ConsoleDevice device;
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  bool opened = false;
  InputKind inputKind = InputKind::None;
  bool outputIsConsole = false;
  std::thread::id printer;  // the thread that opened it, the only one that prints

  // What the console had before the first access, given back on every way out. The flags say
  // what is still to give back; the control handler and the exit read them from other threads.
  UINT savedOutputPage = 0, savedInputPage = 0;
  DWORD savedInputMode = 0;
  std::atomic<bool> pagesTaken{false};
  std::atomic<bool> modeTaken{false};

  // Output for an output that is no console, gathered over many requests and written at once
  // before anything waits and at the end.
  char gathered[1 << 16];
  int gatheredLength = 0;
  bool outputGone = false;  // the pipe's reader has gone: nobody will see a key asked for

  // Standard input that is no console: bytes read, not yet taken as keys.
  std::uint8_t unread[4096];
  int unreadStart = 0, unreadLength = 0;
  bool inputEnded = false;

  HANDLE wake = nullptr;       // set by wakeInputWait, taken by the next wait
  HANDLE givenBack = nullptr;  // set while no screen has the console: a close may end now

  // The control handler and the screen's handler of its notifications.
  bool handlersWanted = true;
  bool interruptsNotified = true;
  std::mutex closeLock;
  ConsoleNoticeHandler closeHandler = nullptr;
  ScreenContext* closeScreen = nullptr;
};

WindowsConsoleState* Self(ConsoleDevice* device) {
  return static_cast<WindowsConsoleState*>(device->self);
}

WindowsConsoleState& Process();

// ---- Giving the console back ------------------------------------------------------------------

void GiveBack(WindowsConsoleState& s) {
  if (s.pagesTaken.exchange(false)) {
    SetConsoleOutputCP(s.savedOutputPage);
    SetConsoleCP(s.savedInputPage);
  }
  if (s.modeTaken.exchange(false)) SetConsoleMode(s.input, s.savedInputMode);
}

// A notification comes on a thread the system starts for it. Ctrl+C (while the program takes
// interrupts as keys), close, log-off and shut-down go to the screen's handler, whose answer
// is the one the Linux terminal gives its signals: Ctrl+C becomes a key; the others become the
// close request, and the program is given time to finish its screen before the system ends the
// process (which it does once this returns). Whatever the screen does not take ends the process
// after the console is given back.
BOOL WINAPI OnControl(DWORD kind) {
  WindowsConsoleState& s = Process();
  bool taken = false;
  {
    std::lock_guard<std::mutex> hold(s.closeLock);
    // Ctrl+Break is no notice of the screen's: it ends the process as its default has it.
    const bool passOn = kind == CTRL_C_EVENT ? s.interruptsNotified : kind != CTRL_BREAK_EVENT;
    const ConsoleNotice notice =
        kind == CTRL_C_EVENT ? ConsoleNotice::Interrupt : ConsoleNotice::Close;
    if (s.closeHandler && passOn) taken = s.closeHandler(s.closeScreen, notice) != 0;
  }
  if (taken) {
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT && s.givenBack)
      WaitForSingleObject(s.givenBack, 4000);  // the system allows 5 s
    return TRUE;
  }
  GiveBack(s);
  // An interrupt ends the process with the interrupt's own status, as Windows' default answer
  // does (Wine's ends it with 0); the others go on to it.
  if (kind == CTRL_C_EVENT || kind == CTRL_BREAK_EVENT) ExitProcess(STATUS_CONTROL_C_EXIT);
  return FALSE;
}

LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
  GiveBack(Process());
  return previousFilter ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void FlushGathered(WindowsConsoleState& s);

void OnProcessExit() {
  WindowsConsoleState& s = Process();
  if (std::this_thread::get_id() == s.printer) FlushGathered(s);
  GiveBack(s);
  if (s.givenBack) SetEvent(s.givenBack);
}

// ---- Output ----------------------------------------------------------------------------------

void FlushGathered(WindowsConsoleState& s) {
  const char* data = s.gathered;
  int length = s.gatheredLength;
  s.gatheredLength = 0;
  while (length > 0 && !s.outputGone) {
    DWORD written = 0;
    if (!WriteFile(s.output, data, static_cast<DWORD>(length), &written, nullptr) || written == 0) {
      // The pipe's reader has gone (or the file cannot grow): the rest is dropped.
      const DWORD error = GetLastError();
      s.outputGone = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
      return;
    }
    data += written;
    length -= static_cast<int>(written);
  }
}

void Gather(WindowsConsoleState& s, const std::uint8_t* bytes, int n) {
  while (n > 0) {
    const int room = static_cast<int>(sizeof s.gathered) - s.gatheredLength;
    if (room == 0) {
      FlushGathered(s);
      continue;
    }
    const int k = std::min(room, n);
    std::copy(bytes, bytes + k, s.gathered + s.gatheredLength);
    s.gatheredLength += k;
    bytes += k;
    n -= k;
  }
}

// ---- Input that is no console ------------------------------------------------------------------

void ReadMoreBytes(WindowsConsoleState& s) {
  if (s.inputEnded || s.unreadLength > 0) return;
  s.unreadStart = 0;
  DWORD want = sizeof s.unread;
  if (s.inputKind == InputKind::None) {
    s.inputEnded = true;
    return;
  }
  if (s.inputKind == InputKind::Pipe) {
    // A pipe is read only as far as it has bytes, so that no read waits; a pipe whose writer
    // has gone fails the look.
    DWORD available = 0;
    if (!PeekNamedPipe(s.input, nullptr, 0, nullptr, &available, nullptr)) {
      s.inputEnded = true;
      return;
    }
    if (available == 0) return;
    want = std::min(want, available);
  }
  DWORD got = 0;
  if (!ReadFile(s.input, s.unread, want, &got, nullptr) || got == 0) {
    s.inputEnded = true;
    return;
  }
  s.unreadLength = static_cast<int>(got);
}

// A byte of a standard input that is no console: one key press of that character. A NUL is
// what Ctrl+2 types on a PC, whose code (extended 3) ends a wait like any other key's.
ConsoleKeyEvent RedirectedKeyEvent(std::uint8_t byte) {
  if (byte == 0)
    return ConsoleKeyEvent{true, 1, 0, KeyOfCharacter('2').scanCode, 0, LeftCtrlModifier};
  return ConsoleKeyEvent{true, 1, byte, 0, 0, 0};
}

// ---- The console device --------------------------------------------------------------------

void Open(ConsoleDevice* device) {
  WindowsConsoleState& s = *Self(device);
  if (s.opened) return;
  s.opened = true;
  s.printer = std::this_thread::get_id();
  s.output = GetStdHandle(STD_OUTPUT_HANDLE);
  s.input = GetStdHandle(STD_INPUT_HANDLE);
  s.outputGone = false;
  s.inputEnded = false;
  s.unreadStart = s.unreadLength = 0;
  DWORD mode = 0;
  s.outputIsConsole =
      s.output != nullptr && s.output != INVALID_HANDLE_VALUE && GetConsoleMode(s.output, &mode);
  DWORD inputMode = 0;
  if (s.input == nullptr || s.input == INVALID_HANDLE_VALUE)
    s.inputKind = InputKind::None;
  else if (GetConsoleMode(s.input, &inputMode))
    s.inputKind = InputKind::Console;
  else
    s.inputKind = GetFileType(s.input) == FILE_TYPE_PIPE ? InputKind::Pipe : InputKind::File;
  if (s.givenBack) ResetEvent(s.givenBack);
  static std::once_flag exitHandled;
  std::call_once(exitHandled, [] { std::atexit(OnProcessExit); });
  if (!s.outputIsConsole && s.inputKind != InputKind::Console) return;
  if (s.handlersWanted) {
    // Before anything changes: whatever ends the process from here on gives it back.
    static std::once_flag handlersInstalled;
    std::call_once(handlersInstalled, [] {
      SetConsoleCtrlHandler(OnControl, TRUE);
      previousFilter = SetUnhandledExceptionFilter(OnUnhandledException);
    });
  }
  s.savedOutputPage = GetConsoleOutputCP();
  s.savedInputPage = GetConsoleCP();
  s.pagesTaken = true;
  SetConsoleOutputCP(866);
  SetConsoleCP(866);
  if (s.inputKind == InputKind::Console) {
    s.savedInputMode = inputMode;
    s.modeTaken = true;
    // Single keys, no echo; Ctrl+C stays the system's, which hands it to the control handler.
    SetConsoleMode(s.input, ENABLE_PROCESSED_INPUT |
                                (inputMode & (ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE |
                                              ENABLE_INSERT_MODE)));
  }
}

bool GetInfo(ConsoleDevice* device, ConsoleInfo* info) {
  WindowsConsoleState& s = *Self(device);
  CONSOLE_SCREEN_BUFFER_INFO buffer;
  if (!s.outputIsConsole || !GetConsoleScreenBufferInfo(s.output, &buffer)) return false;
  info->bufferColumns = buffer.dwSize.X;
  info->bufferRows = buffer.dwSize.Y;
  info->windowTop = buffer.srWindow.Top;
  info->windowBottom = buffer.srWindow.Bottom;
  info->cursorX = buffer.dwCursorPosition.X;
  info->cursorY = buffer.dwCursorPosition.Y;
  info->attribute = buffer.wAttributes;
  return true;
}

bool WriteCells(ConsoleDevice* device, int x, int y, const std::uint8_t* bytes, int n,
                std::uint16_t attribute) {
  WindowsConsoleState& s = *Self(device);
  if (x < 0 || y < 0 || x > SHRT_MAX || y > SHRT_MAX) return false;
  CHAR_INFO cells[256];
  while (n > 0) {
    const int k = std::min(n, static_cast<int>(sizeof cells / sizeof cells[0]));
    for (int i = 0; i < k; ++i) {
      cells[i].Char.UnicodeChar = static_cast<WCHAR>(CodePage866[bytes[i]]);
      cells[i].Attributes = attribute;
    }
    SMALL_RECT area = {static_cast<SHORT>(x), static_cast<SHORT>(y),
                       static_cast<SHORT>(std::min(x + k - 1, static_cast<int>(SHRT_MAX))),
                       static_cast<SHORT>(y)};
    if (!WriteConsoleOutputW(s.output, cells, COORD{static_cast<SHORT>(k), 1}, COORD{0, 0}, &area))
      return false;
    x += k;
    bytes += k;
    n -= k;
  }
  return true;
}

void ScrollRect(ConsoleDevice* device, int left, int top, int right, int bottom, int destX,
                int destY, std::uint16_t fillAttribute) {
  WindowsConsoleState& s = *Self(device);
  const SMALL_RECT area = {static_cast<SHORT>(left), static_cast<SHORT>(top),
                           static_cast<SHORT>(right), static_cast<SHORT>(bottom)};
  CHAR_INFO fill;
  fill.Char.AsciiChar = ' ';
  fill.Attributes = fillAttribute;
  ScrollConsoleScreenBufferA(s.output, &area, nullptr,
                             COORD{static_cast<SHORT>(destX), static_cast<SHORT>(destY)}, &fill);
}

void FillBlank(ConsoleDevice* device, int x, int y, int n, std::uint16_t attribute) {
  WindowsConsoleState& s = *Self(device);
  if (n <= 0 || x < 0 || y < 0) return;
  const COORD at = {static_cast<SHORT>(x), static_cast<SHORT>(y)};
  DWORD done = 0;
  FillConsoleOutputCharacterA(s.output, ' ', static_cast<DWORD>(n), at, &done);
  FillConsoleOutputAttribute(s.output, attribute, static_cast<DWORD>(n), at, &done);
}

void SetCursor(ConsoleDevice* device, int x, int y) {
  WindowsConsoleState& s = *Self(device);
  if (x >= 0 && y >= 0)
    SetConsoleCursorPosition(s.output, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

void SetWindow(ConsoleDevice* device, int left, int top, int right, int bottom) {
  WindowsConsoleState& s = *Self(device);
  const SMALL_RECT window = {static_cast<SHORT>(left), static_cast<SHORT>(top),
                             static_cast<SHORT>(right), static_cast<SHORT>(bottom)};
  SetConsoleWindowInfo(s.output, TRUE, &window);
}

int WriteRaw(ConsoleDevice* device, const std::uint8_t* bytes, int n) {
  WindowsConsoleState& s = *Self(device);
  if (n <= 0) return 0;
  Gather(s, bytes, n);
  return n;
}

void FlushDevice(ConsoleDevice* device) { FlushGathered(*Self(device)); }

int ReadKeyEvent(ConsoleDevice* device, ConsoleKeyEvent* event) {
  WindowsConsoleState& s = *Self(device);
  if (s.inputKind == InputKind::Console) {
    // Records other than keys (focus, size, mouse) are read and passed over.
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(s.input, &pending)) return -1;  // the console has gone
    for (; pending > 0; --pending) {
      INPUT_RECORD record;
      DWORD got = 0;
      if (!ReadConsoleInputA(s.input, &record, 1, &got)) return -1;
      if (got == 0) break;
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      *event = ConsoleKeyEvent{key.bKeyDown != 0,
                               key.wRepeatCount,
                               static_cast<std::uint8_t>(key.uChar.AsciiChar),
                               key.wVirtualScanCode,
                               key.wVirtualKeyCode,
                               static_cast<std::uint32_t>(key.dwControlKeyState)};
      return 1;
    }
    return s.outputGone ? -1 : 0;
  }
  ReadMoreBytes(s);
  // Once the reader of the output has gone, no key is asked for what nobody can see.
  if (s.unreadLength == 0) return s.inputEnded || s.outputGone ? -1 : 0;
  *event = RedirectedKeyEvent(s.unread[s.unreadStart]);
  ++s.unreadStart;
  --s.unreadLength;
  return 1;
}

// Sleeps until the console has input records, a wake came or the time is up. A pipe cannot be
// waited on with its bytes in view: it is looked at every 50 ms. A file has its bytes (or its
// end) at once.
void WaitForInput(ConsoleDevice* device, int timeoutMs) {
  WindowsConsoleState& s = *Self(device);
  if (s.unreadLength > 0 || s.inputEnded || s.outputGone) return;
  if (s.inputKind == InputKind::File || s.inputKind == InputKind::None) return;
  DWORD limit = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
  HANDLE handles[2] = {s.wake, s.input};
  DWORD count = 1;
  if (s.inputKind == InputKind::Console) {
    // A console that goes away (its window closed without a notification, the terminal of
    // Wine's console hung up) signals nothing: it is looked at twice a second.
    count = 2;
    limit = std::min<DWORD>(limit, 500);
  } else {
    limit = std::min<DWORD>(limit, 50);
  }
  if (s.wake == nullptr) {
    if (count == 1) {
      Sleep(limit == INFINITE ? 50 : limit);
      return;
    }
    WaitForSingleObject(s.input, limit == INFINITE ? 50 : limit);
    return;
  }
  WaitForMultipleObjects(count, handles, FALSE, limit);
}

void WakeInputWait(ConsoleDevice* device) {
  WindowsConsoleState& s = *Self(device);
  if (s.wake) SetEvent(s.wake);
}

// The screen that had the console closes: its output goes, the code pages and modes go back, and
// a later open takes them again.
void CloseDevice(ConsoleDevice* device) {
  WindowsConsoleState& s = *Self(device);
  if (!s.opened) return;
  FlushGathered(s);
  GiveBack(s);
  s.opened = false;
  s.unreadStart = s.unreadLength = 0;
  s.inputEnded = false;
  if (s.givenBack) SetEvent(s.givenBack);
}

WindowsConsoleState& Process() {
  static WindowsConsoleState* const state = [] {
    auto* s = new WindowsConsoleState;  // lives to the end of the process
    s->device = ConsoleDevice{
        s,         Open,     GetInfo,     WriteCells,   ScrollRect,   FillBlank,     SetCursor,
        SetWindow, WriteRaw, FlushDevice, ReadKeyEvent, WaitForInput, WakeInputWait, CloseDevice};
    s->wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    s->givenBack = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    return s;
  }();
  return *state;
}

}  // namespace

ConsoleDevice* WindowsConsole() { return &Process().device; }

void SetWindowsConsoleHandlers(bool install, bool interruptsAsNotifications) {
  WindowsConsoleState& s = Process();
  s.handlersWanted = install;
  s.interruptsNotified = interruptsAsNotifications;
}

void SetWindowsConsoleCloseHandler(ScreenContext* screen, ConsoleNoticeHandler handler) {
  WindowsConsoleState& s = Process();
  std::lock_guard<std::mutex> hold(s.closeLock);
  s.closeScreen = handler ? screen : nullptr;
  s.closeHandler = handler;
}

void RestoreWindowsConsole() { GiveBack(Process()); }

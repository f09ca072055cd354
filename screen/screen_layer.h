// The screen layer's entry: the platform services a screen runs on, the operations of its current
// screen (the console, or the graphics screen while one is open), and the calls every program
// makes on a screen. Each takes the screen's context (screen_context.h) first.
#pragma once

#include <cstdint>

struct ConsoleDevice;
struct ScreenContext;
struct WindowBackend;

// How the windows of graphics screens are served: each from a thread of its own (the desktop),
// or in turns between the program's steps (a page, which has one thread: WindowHost::serveTurn).
enum class WindowServing { OwnThread, InTurns };

// What the screen layer needs of the operating system. The platform fills one record; nothing in
// the screen layer reaches the system any other way.
// What a console tells the program besides its keys: Ctrl+C while the program takes interrupts
// as keys, and its end (a terminal's hang-up). The handler answers 1 when it has taken the notice
// (a key is stored), 0 to leave the platform its default action.
enum class ConsoleNotice : char { Interrupt, Close };
using ConsoleNoticeHandler = int (*)(ScreenContext* screen, ConsoleNotice notice);

struct PlatformServices {
  ConsoleDevice* console;       // the screen's console: a terminal, a redirected output, memory
  const WindowBackend* window;  // desktop windows; nullptr where none can open
  void (*beep)(int frequency, int durationMs);  // returns when the sound has ended
  void (*sleepMs)(int milliseconds);
  int (*programPath)(char* buffer, int size);  // the program's own file path; bytes stored
  int (*virtualKeyToChar)(int virtualKey);     // the key's unshifted character, 0 if none
  // The console's notices go to the handler with its screen, on a thread of the platform's; a
  // null handler takes it away again.
  void (*setConsoleCloseHandler)(ScreenContext* screen, ConsoleNoticeHandler handler);
  WindowServing windowServing = WindowServing::OwnThread;
  // A platform whose one thread runs the program, its windows and its input (a web page) cannot
  // sleep on the screen's key signal: nothing else would ever raise it. Its own wait keeps
  // serving the windows while it lasts and returns once the count has moved, the time is up, or
  // console input has come for the console's wait to read. nullptr: the waits sleep on the signal.
  void (*waitForKeySignal)(ScreenContext* screen, std::uint64_t seen, int timeoutMs) = nullptr;
  // Makes every running thread of the process pass a full memory barrier before it returns; it
  // lets the program's side of a screen's lock do without one (screen_lock.h). nullptr where the
  // system has none.
  void (*processBarrier)() = nullptr;
};

const PlatformServices& Platform(const ScreenContext* screen);

// ClearScreen's form without an argument.
inline constexpr int ClearWholeScreen = -1;

// The operations of one screen. Print requests, clears, cursor placement, the text size and the
// key wait all go to the current screen, decided per call.
struct ScreenOperations {
  void (*printRequest)(ScreenContext* screen, const std::uint8_t* bytes, int count);
  void (*waitForKey)(ScreenContext* screen);
  void (*clearScreen)(ScreenContext* screen, int argument);
  void (*placeCursor)(ScreenContext* screen, int row, int column);  // 1-based, 0 leaves it
  void (*textSize)(ScreenContext* screen, int* columns, int* rows);
};

// Routes the screen-layer operations to a graphics screen, or back to the console (nullptr).
void RouteScreenOperations(ScreenContext* screen, const ScreenOperations* graphics);
const ScreenOperations& CurrentScreen(const ScreenContext* screen);
bool GraphicsScreenOpen(const ScreenContext* screen);

// The first and last row (1-based) of the print area, one setting shared by both screens.
struct TextView {
  int first = 1;
  int last = 0;  // 0 until the console first needs it
};

// Prints a byte string: one request with the bytes (if any), then the request 13 10 if newline.
void PrintString(ScreenContext* screen, const std::uint8_t* bytes, int length, bool newline);
// The single request 13 10.
void PrintNewline(ScreenContext* screen);

void ClearScreen(ScreenContext* screen);
// Each returns false, and changes nothing, for an argument out of range.
bool ClearScreen(ScreenContext* screen, int argument);
bool PlaceCursor(ScreenContext* screen, int row, int column);
void TextSize(ScreenContext* screen, int* columns, int* rows);

// End handlers run by FreeScreenContext, the most recently registered first.
void RegisterEndHandler(ScreenContext* screen, void (*handler)(ScreenContext* screen));
void RunEndHandlers(ScreenContext* screen);

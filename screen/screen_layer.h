// The screen layer's shared state: the platform services it runs on, the operations of the
// current screen (the console, or the graphics screen while one is open), the text view and the
// run-time error number.
#pragma once

#include <cstdint>

struct ConsoleDevice;
struct WindowBackend;

// What the screen layer needs of the operating system. The platform fills one record at start;
// nothing in the screen layer reaches the system any other way.
struct PlatformServices {
  ConsoleDevice* console;       // the process's console: a terminal, or a redirected output
  const WindowBackend* window;  // desktop windows
  void (*beep)(int frequency, int durationMs);  // returns when the sound has ended
  void (*sleepMs)(int milliseconds);
  int (*programPath)(char* buffer, int size);  // the program's own file path; bytes stored
  int (*virtualKeyToChar)(int virtualKey);     // the key's unshifted character, 0 if none
  // Console notifications (0 Ctrl+C, 1 Ctrl+Break, 2 close, 5 log-off, 6 shut-down) go to the
  // handler, on a thread of the platform's; nullptr takes the handler away again.
  void (*setConsoleCloseHandler)(int (*handler)(int kind));
  void (*exitProcess)(int code);  // does not return
};

// The platform hands its services over before the program's entry runs.
void InstallPlatformServices(const PlatformServices* services);
// Starts the screen layer. The command-line arguments are accepted and change nothing.
void StartScreenLayer(int argc, char** argv);
const PlatformServices& Platform();

// ClearScreen's form without an argument.
inline constexpr int ClearWholeScreen = -1;

// The operations of one screen. Print requests, clears, cursor placement, the text size and the
// key wait all go to the current screen, decided per call.
struct ScreenOperations {
  void (*printRequest)(const std::uint8_t* bytes, int count);
  void (*waitForKey)();
  void (*clearScreen)(int argument);
  void (*placeCursor)(int row, int column);  // 1-based, 0 leaves that coordinate; args checked
  void (*textSize)(int* columns, int* rows);
};

// Routes the screen-layer operations to a graphics screen, or back to the console (nullptr).
void RouteScreenOperations(const ScreenOperations* graphics);
const ScreenOperations& CurrentScreen();
bool GraphicsScreenOpen();

// The first and last row (1-based) of the print area, one setting shared by both screens.
struct TextView {
  int first = 1;
  int last = 0;  // 0 until the console first needs it
};
extern TextView textView;

// 0 for none, 1 for an illegal call. Nothing in the system reads it.
extern int runTimeError;

// Prints a byte string: one request with the bytes (if any), then the request 13 10 if newline.
void PrintString(const std::uint8_t* bytes, int length, bool newline);
// The single request 13 10.
void PrintNewline();

void ClearScreen();
void ClearScreen(int argument);
void PlaceCursor(int row, int column);
void TextSize(int* columns, int* rows);

// End handlers run by EndProgram, the most recently registered first.
void RegisterEndHandler(void (*handler)());
void RunEndHandlers();

/*
 * Sends each screen call to whichever screen is current. CurrentScreen picks the operations table
 * afresh per call: the graphics one while its pointer is set, otherwise the console's. Clear
 * arguments and cursor positions are range-checked before they are passed on.
 */
#include "screen/screen_layer.h"

#include <mutex>

#include "screen/console_screen.h"
#include "screen/keys/key_wait.h"
#include "screen/screen_context.h"

namespace {

// On the console, clearing and placing the cursor do nothing, yet both slots stay filled so
// callers need no null check.
void ConsoleClear(ScreenContext*, int) {}
void ConsolePlaceCursor(ScreenContext*, int, int) {}

const ScreenOperations consoleOperations = {
    ConsolePrintRequest, ConsoleWaitForKey, ConsoleClear, ConsolePlaceCursor, ConsoleTextSize,
};

}  // namespace

const PlatformServices& Platform(const ScreenContext* screen) { return *screen->platform; }

void RouteScreenOperations(ScreenContext* screen, const ScreenOperations* graphics) {
  screen->graphicsOperations = graphics;
}

const ScreenOperations& CurrentScreen(const ScreenContext* screen) {
  return screen->graphicsOperations ? *screen->graphicsOperations : consoleOperations;
}

bool GraphicsScreenOpen(const ScreenContext* screen) {
  return screen->graphicsOperations != nullptr;
}

void PrintString(ScreenContext* screen, const std::uint8_t* bytes, int length, bool newline) {
  if (length > 0) CurrentScreen(screen).printRequest(screen, bytes, length);
  if (newline) PrintNewline(screen);
}

void PrintNewline(ScreenContext* screen) {
  static constexpr std::uint8_t kCrLf[2] = {13, 10};
  CurrentScreen(screen).printRequest(screen, kCrLf, 2);
}

void ClearScreen(ScreenContext* screen) {
  CurrentScreen(screen).clearScreen(screen, ClearWholeScreen);
}

bool ClearScreen(ScreenContext* screen, int argument) {
  // ClearWholeScreen (-1) is refused here; only the form without an argument passes it on.
  if (argument < 0 || argument > 2) return false;
  CurrentScreen(screen).clearScreen(screen, argument);
  return true;
}

void TextSize(ScreenContext* screen, int* columns, int* rows) {
  CurrentScreen(screen).textSize(screen, columns, rows);
}

bool PlaceCursor(ScreenContext* screen, int row, int column) {
  int columns = 0, rows = 0;
  TextSize(screen, &columns, &rows);
  const TextView& view = screen->textView;
  // Rows are checked against the text view, not the screen height: with a view of 5 to 20, row 4
  // is refused and row 0 passes.
  const bool rowOk = row == 0 || (row >= view.first && row <= view.last);
  const bool columnOk = column == 0 || (column >= 1 && column <= columns);
  if (!rowOk || !columnOk) return false;
  CurrentScreen(screen).placeCursor(screen, row, column);
  return true;
}

void RegisterEndHandler(ScreenContext* screen, void (*handler)(ScreenContext*)) {
  ScreenContext::EndHandlers& e = screen->endHandlers;
  std::lock_guard<std::mutex> hold(e.lock);
  // A repeated registration keeps its earlier place in the order.
  for (int i = 0; i < e.count; ++i)
    if (e.handlers[i] == handler) return;  // each at most once
  if (e.count < ScreenContext::EndHandlers::Capacity) e.handlers[e.count++] = handler;
}

void RunEndHandlers(ScreenContext* screen) {
  ScreenContext::EndHandlers& e = screen->endHandlers;
  for (;;) {
    void (*handler)(ScreenContext*) = nullptr;
    {
      // The lock covers only the removal. The handler runs without it, so it can register another
      // handler without deadlock, and this loop then runs that one next.
      std::lock_guard<std::mutex> hold(e.lock);
      if (e.count == 0) return;
      handler = e.handlers[--e.count];
    }
    handler(screen);
  }
}

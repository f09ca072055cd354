#include "screen/screen_layer.h"

#include <mutex>

#include "screen/console_screen.h"
#include "screen/key_wait.h"

TextView textView;
int runTimeError = 0;

namespace {

const PlatformServices* services = nullptr;
const ScreenOperations* graphicsOperations = nullptr;

void ConsoleClear(int) {}
void ConsolePlaceCursor(int, int) {}

const ScreenOperations consoleOperations = {
    ConsolePrintRequest, ConsoleWaitForKey, ConsoleClear, ConsolePlaceCursor, ConsoleTextSize,
};

constexpr int kMaxEndHandlers = 8;
void (*endHandlers[kMaxEndHandlers])() = {};
int endHandlerCount = 0;
std::mutex endHandlerLock;

}  // namespace

void InstallPlatformServices(const PlatformServices* platformServices) {
  services = platformServices;
}

void StartScreenLayer(int, char**) {}

const PlatformServices& Platform() { return *services; }

void RouteScreenOperations(const ScreenOperations* graphics) { graphicsOperations = graphics; }

const ScreenOperations& CurrentScreen() {
  return graphicsOperations ? *graphicsOperations : consoleOperations;
}

bool GraphicsScreenOpen() { return graphicsOperations != nullptr; }

void PrintString(const std::uint8_t* bytes, int length, bool newline) {
  if (length > 0) CurrentScreen().printRequest(bytes, length);
  if (newline) PrintNewline();
}

void PrintNewline() {
  static constexpr std::uint8_t kCrLf[2] = {13, 10};
  CurrentScreen().printRequest(kCrLf, 2);
}

void ClearScreen() { CurrentScreen().clearScreen(ClearWholeScreen); }

void ClearScreen(int argument) {
  if (argument < 0 || argument > 2) {
    runTimeError = 1;
    return;
  }
  CurrentScreen().clearScreen(argument);
}

void TextSize(int* columns, int* rows) { CurrentScreen().textSize(columns, rows); }

void PlaceCursor(int row, int column) {
  int columns = 0, rows = 0;
  TextSize(&columns, &rows);
  const bool rowOk = row == 0 || (row >= textView.first && row <= textView.last);
  const bool columnOk = column == 0 || (column >= 1 && column <= columns);
  if (!rowOk || !columnOk) {
    runTimeError = 1;
    return;
  }
  CurrentScreen().placeCursor(row, column);
}

void RegisterEndHandler(void (*handler)()) {
  std::lock_guard<std::mutex> hold(endHandlerLock);
  for (int i = 0; i < endHandlerCount; ++i)
    if (endHandlers[i] == handler) return;  // each at most once
  if (endHandlerCount < kMaxEndHandlers) endHandlers[endHandlerCount++] = handler;
}

void RunEndHandlers() {
  for (;;) {
    void (*handler)() = nullptr;
    {
      std::lock_guard<std::mutex> hold(endHandlerLock);
      if (endHandlerCount == 0) return;
      handler = endHandlers[--endHandlerCount];
    }
    handler();
  }
}

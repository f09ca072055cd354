#include "platform/headless/headless_platform.h"

#include <chrono>
#include <thread>

#include "platform/headless/memory_console.h"
#include "screen/screen_layer.h"
#include "screen/window/screen_window.h"

struct HeadlessPlatform {
  MemoryConsole console;
  PlatformServices services{};
  HeadlessPlatform(int columns, int rows) : console(columns, rows, rows) {}
};

namespace {

// The window nobody sees. Nothing is ever shown, so it needs no thread: it is served in turns
// that never come. Its keys are the ones the program stores, which signal the waits (its wake,
// never called, says so), so a key wait sleeps until one is stored.
int hiddenWindow;
void* OpenWindow(const WindowRequest*) { return &hiddenWindow; }
void CloseWindow(void*) {}
void SetPalette(void*, const Rgb*, int) {}
void ShowLines(void*, const FramebufferBand*) {}
void Present(void*) {}
bool HandleEvents(void*) { return false; }
void Wake(void*) {}

const WindowBackend kHiddenWindow = {OpenWindow,   CloseWindow, SetPalette, ShowLines, Present,
                                     HandleEvents, nullptr,     Wake,       nullptr,   nullptr};

void Silent(int, int) {}
void SleepMs(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
int NoPath(char*, int) { return 0; }
int NoCharacter(int) { return 0; }
void NoCloseHandler(ScreenContext*, ConsoleNoticeHandler) {}

void Free(HeadlessPlatform* p) { delete p; }

}  // namespace

std::unique_ptr<HeadlessPlatform, void (*)(HeadlessPlatform*)> NewHeadlessPlatform(int columns,
                                                                                   int rows) {
  std::unique_ptr<HeadlessPlatform, void (*)(HeadlessPlatform*)> p(
      new HeadlessPlatform(columns, rows), Free);
  p->console.inputEnded = true;  // nothing types on a headless screen
  p->services = PlatformServices{
      &p->console.device, &kHiddenWindow,        Silent, SleepMs, NoPath, NoCharacter,
      NoCloseHandler,     WindowServing::InTurns};
  return p;
}

const PlatformServices* HeadlessServices(HeadlessPlatform* platform) { return &platform->services; }

int HeadlessConsoleCell(const HeadlessPlatform* p, int x, int y) {
  const MemoryConsole& c = p->console;
  if (x < 0 || y < 0 || x >= c.columns || y >= c.bufferRows) return -1;
  return static_cast<std::uint8_t>(c.cells[y][x]);
}

const WindowBackend* HiddenWindowBackend() { return &kHiddenWindow; }

void FreeHeadlessPlatform(HeadlessPlatform* platform) { Free(platform); }

#include "platform/headless/headless_platform.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "screen/console_screen.h"
#include "screen/screen_layer.h"
#include "screen/screen_window.h"

struct HeadlessPlatform {
  int columns, rows;
  std::vector<std::uint8_t> cells;
  int cursorX = 0, cursorY = 0;
  ConsoleDevice device{};
  PlatformServices services{};
};

namespace {

HeadlessPlatform* Self(ConsoleDevice* d) { return static_cast<HeadlessPlatform*>(d->self); }

void Open(ConsoleDevice*) {}

bool GetInfo(ConsoleDevice* d, ConsoleInfo* info) {
  HeadlessPlatform* p = Self(d);
  *info = ConsoleInfo{p->columns, p->rows, 0, p->rows - 1, p->cursorX, p->cursorY, 7};
  return true;
}

bool WriteCells(ConsoleDevice* d, int x, int y, const std::uint8_t* bytes, int n, std::uint16_t) {
  HeadlessPlatform* p = Self(d);
  if (x < 0 || y < 0 || n < 0 || y >= p->rows || x + n > p->columns) return false;
  std::memcpy(&p->cells[static_cast<std::size_t>(y) * p->columns + x], bytes,
              static_cast<std::size_t>(n));
  return true;
}

void ScrollRect(ConsoleDevice* d, int left, int top, int right, int bottom, int destX, int destY,
                std::uint16_t) {
  HeadlessPlatform* p = Self(d);
  const std::vector<std::uint8_t> source = p->cells;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      p->cells[static_cast<std::size_t>(y) * p->columns + x] = ' ';
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const int ty = destY + y - top, tx = destX + x - left;
      if (ty < 0 || ty >= p->rows || tx < 0 || tx >= p->columns) continue;
      p->cells[static_cast<std::size_t>(ty) * p->columns + tx] =
          source[static_cast<std::size_t>(y) * p->columns + x];
    }
}

void FillBlank(ConsoleDevice* d, int x, int y, int n, std::uint16_t) {
  HeadlessPlatform* p = Self(d);
  if (y < 0 || y >= p->rows) return;
  for (int i = 0; i < n && x + i < p->columns; ++i)
    if (x + i >= 0) p->cells[static_cast<std::size_t>(y) * p->columns + x + i] = ' ';
}

void SetCursor(ConsoleDevice* d, int x, int y) {
  Self(d)->cursorX = x;
  Self(d)->cursorY = y;
}

void SetWindow(ConsoleDevice*, int, int, int, int) {}
int WriteRaw(ConsoleDevice*, const std::uint8_t*, int n) { return n; }
void Flush(ConsoleDevice*) {}
// Nothing types on a headless screen: its input has ended from the start.
int ReadKeyEvent(ConsoleDevice*, ConsoleKeyEvent*) { return -1; }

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

const WindowBackend kHiddenWindow = {OpenWindow, CloseWindow,  SetPalette, ShowLines,
                                     Present,    HandleEvents, nullptr,    Wake};

void Silent(int, int) {}
void SleepMs(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
int NoPath(char*, int) { return 0; }
int NoCharacter(int) { return 0; }
void NoCloseHandler(ScreenContext*, int (*)(ScreenContext*, int)) {}
void NoExit(int) {}

void Free(HeadlessPlatform* p) { delete p; }

}  // namespace

std::unique_ptr<HeadlessPlatform, void (*)(HeadlessPlatform*)> NewHeadlessPlatform(int columns,
                                                                                   int rows) {
  std::unique_ptr<HeadlessPlatform, void (*)(HeadlessPlatform*)> p(new HeadlessPlatform, Free);
  p->columns = columns;
  p->rows = rows;
  p->cells.assign(static_cast<std::size_t>(columns) * rows, ' ');
  p->device =
      ConsoleDevice{p.get(),   Open,     GetInfo, WriteCells,   ScrollRect, FillBlank, SetCursor,
                    SetWindow, WriteRaw, Flush,   ReadKeyEvent, nullptr,    nullptr,   nullptr};
  p->services = PlatformServices{&p->device,     &kHiddenWindow, Silent,
                                 SleepMs,        NoPath,         NoCharacter,
                                 NoCloseHandler, NoExit,         WindowServing::InTurns};
  return p;
}

const PlatformServices* HeadlessServices(HeadlessPlatform* platform) { return &platform->services; }

int HeadlessConsoleCell(const HeadlessPlatform* p, int x, int y) {
  if (x < 0 || y < 0 || x >= p->columns || y >= p->rows) return -1;
  return p->cells[static_cast<std::size_t>(y) * p->columns + x];
}

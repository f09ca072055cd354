// The graphics screen's window on the page. The desktop serves its window from a thread of its
// own; the page has one thread, so the window's cycle runs in turns between the program's steps
// (PresentOpenWindow, called whenever the program waits). A turn does what the window thread's
// cycle does.
#include <emscripten.h>

#include <cstring>
#include <mutex>

#include "platform/web/web_platform.h"
#include "screen/graphics_screen.h"
#include "screen/screen_lock.h"
#include "screen/screen_window.h"

struct ScreenWindow {
  const WindowBackend* backend;
  GraphicsScreen* screen;
  void* window;
};

namespace {

ScreenWindow* openWindow = nullptr;

// With ScreenLock held: the colours and the marked band go to the backend, the marks are
// cleared. Returns true when there is something to present.
bool HandOverChanges(ScreenWindow* w) {
  GraphicsScreen* s = w->screen;
  const WindowBackend* b = w->backend;
  bool changed = false;
  if (s->paletteChanged) {
    b->setPalette(w->window, s->activePalette, 256);
    s->paletteChanged = false;
    changed = true;
  }

  // The band from the first to the last marked window line.
  const int windowLines = s->height * s->lineRepeat;
  std::uint8_t* marks = s->changedLines.get();
  int first = 0;
  while (first < windowLines && !marks[first]) ++first;
  if (first == windowLines) return changed;
  int end = windowLines;
  while (!marks[end - 1]) --end;
  std::memset(marks + first, 0, static_cast<size_t>(end - first));
  const int firstLine = first / s->lineRepeat;
  const int endLine = (end + s->lineRepeat - 1) / s->lineRepeat;
  const FramebufferBand band = {
      PagePixels(s, s->visiblePage) + static_cast<size_t>(firstLine) * s->pitch, s->pitch,
      s->bytesPerPixel, firstLine, endLine - firstLine};
  b->showLines(w->window, &band);
  return true;
}

}  // namespace

ScreenWindow* OpenScreenWindow(const WindowBackend* backend, GraphicsScreen* screen,
                               const WindowRequest* request) {
  if (!backend || DisplayLost()) return nullptr;
  void* window = backend->open(request);
  if (!window) return nullptr;
  auto* w = new ScreenWindow{backend, screen, window};
  openWindow = w;
  return w;
}

void CloseScreenWindow(ScreenWindow* w) {
  if (!w) return;
  if (openWindow == w) openWindow = nullptr;
  w->backend->close(w->window);
  delete w;
}

// The turns come at every wait anyway: a print has nothing to wake.
void WakeScreenWindow(ScreenWindow*) {}

WindowMessageResult DeliverWindowMessage(const WindowMessage& message, const KeyboardState& keys) {
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  return HandleWindowMessage(message, keys);
}

bool OnWindowThread() { return false; }  // the window's turns run on the program's thread

void AbandonWindowThread() {
  for (;;) emscripten_sleep(1u << 30);
}

void PresentOpenWindow() {
  ScreenWindow* w = openWindow;
  if (!w) return;
  bool present;
  {
    std::lock_guard<std::recursive_mutex> hold(ScreenLock);
    present = HandOverChanges(w);
  }
  if (present) w->backend->present(w->window);
  if (!w->backend->handleEvents(w->window)) return;
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  GraphicsScreen* s = w->screen;
  std::memset(s->changedLines.get(), 1, static_cast<size_t>(s->height * s->lineRepeat));
  s->paletteChanged = true;  // a new form of the window needs its colours again
}

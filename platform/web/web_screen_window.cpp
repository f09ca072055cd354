// The graphics screen's window on the page. The desktop serves its window from a thread of its
// own; the page has one thread, so the presentation runs in turns between the program's steps
// (PresentOpenWindow, called at every wait). The turn does what the window thread's does.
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

// One presentation step, with ScreenLock held.
void Present(ScreenWindow* w) {
  GraphicsScreen* s = w->screen;
  const WindowBackend* b = w->backend;
  if (s->paletteChanged) {
    b->setPalette(w->window, s->activePalette, 256);
    s->paletteChanged = false;
  }

  // The band from the first to the last marked window line.
  const int windowLines = s->height * s->lineRepeat;
  const std::uint8_t* marks = s->changedLines.get();
  int first = 0;
  while (first < windowLines && !marks[first]) ++first;
  if (first < windowLines) {
    int end = windowLines;
    while (!marks[end - 1]) --end;
    std::memset(s->changedLines.get() + first, 0, static_cast<size_t>(end - first));
    const int firstLine = first / s->lineRepeat;
    const int endLine = (end + s->lineRepeat - 1) / s->lineRepeat;
    const FramebufferBand band = {
        PagePixels(s, s->visiblePage) + static_cast<size_t>(firstLine) * s->pitch, s->pitch,
        s->bytesPerPixel, firstLine, endLine - firstLine};
    b->showLines(w->window, &band);
    b->present(w->window);
  }

  if (b->handleEvents(w->window)) {
    std::memset(s->changedLines.get(), 1, static_cast<size_t>(windowLines));
    s->paletteChanged = true;  // a new form of the window needs its colours again
  }
}

}  // namespace

ScreenWindow* OpenScreenWindow(const WindowBackend* backend, GraphicsScreen* screen,
                               const WindowRequest* request) {
  if (!backend) return nullptr;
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

void PresentOpenWindow() {
  if (!openWindow) return;
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  Present(openWindow);
}

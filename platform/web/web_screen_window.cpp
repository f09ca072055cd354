// The graphics screen's window on the page. The desktop serves its window from a thread of its
// own; the page has one thread, so the window's turns (ServeWindowTurn, as on the desktop) run
// between the program's steps (ServeOpenWindow, called whenever the program waits).
#include <emscripten.h>

#include "platform/web/web_platform.h"
#include "screen/graphics_screen.h"
#include "screen/screen_window.h"

struct ScreenWindow {
  const WindowBackend* backend;
  GraphicsScreen* screen;
  void* window;
};

namespace {

ScreenWindow* openWindow = nullptr;

// The colours a screen can show at once: its pixel values, narrowed by its palette or attribute
// map where the pixels are indexed.
int ColoursShown(const GraphicsScreen& s) {
  const int values = s.depth >= 24 ? 1 << 24 : 1 << s.depth;
  if (s.bytesPerPixel > 1) return values;
  const int indexed = s.attributeMap ? s.attributeMap->count
                      : s.palette    ? s.palette->count
                                     : values;
  return indexed < values ? indexed : values;
}

}  // namespace

ScreenWindow* OpenScreenWindow(const WindowBackend* backend, GraphicsScreen* screen,
                               const WindowRequest* request) {
  if (!backend || DisplayLost()) return nullptr;
  void* window = backend->open(request);
  if (!window) return nullptr;
  auto* w = new ScreenWindow{backend, screen, window};
  openWindow = w;
  // The page's bar tells about its canvas; a headless screen's window is no business of the page.
  if (backend == CanvasWindowBackend())
    glifoza_canvas_describe(ColoursShown(*screen), screen->glyphTable->cellHeight,
                            screen->textColumns, screen->textRows);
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

bool OnWindowThread() { return false; }  // the window's turns run on the program's thread

void AbandonWindowThread() {
  for (;;) emscripten_sleep(1u << 30);
}

void ServeOpenWindow() {
  if (ScreenWindow* w = openWindow) ServeWindowTurn(w->backend, w->window, w->screen);
}

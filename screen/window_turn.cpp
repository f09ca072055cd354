// What both forms of the screen window share: the window's turn and its message handling. The
// desktop runs the turns on the window's own thread, the page between the program's steps.
#include <cstring>
#include <mutex>

#include "screen/graphics_screen.h"
#include "screen/screen_lock.h"
#include "screen/screen_window.h"

namespace {

// With ScreenLock held: the colours and the marked band go to the backend, the marks are
// cleared. Returns true when there is something to present.
bool HandOverChanges(const WindowBackend* b, void* window, GraphicsScreen* s) {
  bool changed = false;
  if (s->paletteChanged) {
    b->setPalette(window, s->activePalette, 256);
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
  b->showLines(window, &band);
  return true;
}

}  // namespace

bool ServeWindowTurn(const WindowBackend* backend, void* window, GraphicsScreen* screen) {
  bool changed;
  {
    std::lock_guard<std::recursive_mutex> hold(ScreenLock);
    changed = HandOverChanges(backend, window, screen);
  }
  if (changed) backend->present(window);
  if (!backend->handleEvents(window)) return false;
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  std::memset(screen->changedLines.get(), 1,
              static_cast<size_t>(screen->height * screen->lineRepeat));
  screen->paletteChanged = true;  // a new form of the window needs its colours again
  return true;
}

WindowMessageResult DeliverWindowMessage(const WindowMessage& message, const KeyboardState& keys) {
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  return HandleWindowMessage(message, keys);
}

// What both forms of the screen window share: the window's turn and its message handling. The
// desktop runs the turns on the window's own thread, the page between the program's steps.
#include <cstring>
#include <mutex>

#include "screen/graphics_screen.h"
#include "screen/screen_context.h"
#include "screen/window/screen_window.h"

namespace {

// What one turn takes from the screen under its lock: the palette, if it changed, and the band
// from the first to the last marked line, copied whole into the screen's hand-over copy.
struct Changes {
  bool palette = false;
  FramebufferBand band{};
};

Changes TakeChanges(GraphicsScreen* s) {
  Changes c;
  if (s->paletteChanged) {
    std::memcpy(s->handOverPalette, s->activePalette, sizeof s->activePalette);
    s->paletteChanged = false;
    c.palette = true;
  }
  const int windowLines = s->height * s->lineRepeat;
  std::uint8_t* marks = s->changedLines.get();
  int first = 0;
  while (first < windowLines && !marks[first]) ++first;
  if (first == windowLines) return c;
  int end = windowLines;
  while (!marks[end - 1]) --end;
  std::memset(marks + first, 0, static_cast<size_t>(end - first));
  const int firstLine = first / s->lineRepeat;
  const int endLine = (end + s->lineRepeat - 1) / s->lineRepeat;
  const size_t offset = static_cast<size_t>(firstLine) * s->pitch;
  std::uint8_t* copy = s->handOverLines.get() + offset;
  std::memcpy(copy, PagePixels(s, s->visiblePage) + offset,
              static_cast<size_t>(endLine - firstLine) * s->pitch);
  c.band = {copy, s->pitch, s->bytesPerPixel, firstLine, endLine - firstLine};
  return c;
}

}  // namespace

bool ServeWindowTurn(ScreenContext* context, const WindowBackend* backend, void* window,
                     GraphicsScreen* screen, LockSide side) {
  Changes changes;
  {
    LockHold hold(context->lock, side);
    changes = TakeChanges(screen);
  }
  // The copies belong to this thread: the conversion runs while the program draws on.
  if (changes.palette) backend->setPalette(window, screen->handOverPalette, 256);
  if (changes.band.lines > 0) backend->showLines(window, &changes.band);
  if (changes.palette || changes.band.lines > 0) backend->present(window);
  if (!backend->handleEvents(window)) return false;
  LockHold hold(context->lock, side);
  std::memset(screen->changedLines.get(), 1,
              static_cast<size_t>(screen->height * screen->lineRepeat));
  screen->paletteChanged = true;  // a new form of the window needs its colours again
  return true;
}

WindowMessageResult DeliverWindowMessage(ScreenContext* context, const WindowMessage& message,
                                         const KeyboardState& keys, LockSide side) {
  LockHold hold(context->lock, side);
  return HandleWindowMessage(context, message, keys);
}

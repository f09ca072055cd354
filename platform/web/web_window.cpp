// The graphics window on the page: a canvas of the framebuffer's size (times its line repeat),
// drawn from a picture of RGBA pixels kept here. Every operation runs in the window's turn.
#include <vector>

#include "platform/web/web_keys.h"
#include "platform/web/web_platform.h"
#include "screen/window/screen_window.h"
#include "screen/window/window_messages.h"
#include "screen/window/window_picture.h"

namespace {

struct CanvasWindow;
// The page has one canvas, and so at most one window open on it.
CanvasWindow* openCanvas = nullptr;

struct CanvasWindow {
  WindowHost* host;
  bool fullScreenToggle;
  WindowPicture view;  // the palette as the canvas's pixels, the lines not yet on the canvas
  std::vector<std::uint32_t> pixels;  // the picture: width x height x lineRepeat, RGBA in memory
};

void* Open(const WindowRequest* r) {
  const int pictureHeight = r->height * r->lineRepeat;
  if (r->width <= 0 || pictureHeight <= 0) return nullptr;
  if (!glifoza_canvas_open(r->width, pictureHeight, r->caption, r->fullScreen)) return nullptr;
  auto* w = new CanvasWindow{};
  w->host = r->host;
  w->fullScreenToggle = r->fullScreenToggle;
  StartWindowPicture(&w->view, RgbaBytes, r->width, r->height, r->lineRepeat);
  w->pixels.assign(static_cast<size_t>(r->width) * pictureHeight, PicturePixel(RgbaBytes, 0, 0, 0));
  w->view.changed = {0, pictureHeight};
  openCanvas = w;
  glifoza_canvas_describe(r->colours, r->cellHeight, r->textColumns, r->textRows);
  return w;
}

void Close(void* handle) {
  glifoza_canvas_close();  // the canvas keeps its last picture until another window opens
  if (openCanvas == handle) openCanvas = nullptr;
  delete static_cast<CanvasWindow*>(handle);
}

void SetPalette(void* handle, const Rgb* colours, int count) {
  SetPictureColours(&static_cast<CanvasWindow*>(handle)->view, colours, count);
}

void ShowLines(void* handle, const FramebufferBand* band) {
  auto* w = static_cast<CanvasWindow*>(handle);
  ShowBand(&w->view, *band, w->pixels.data(), static_cast<size_t>(w->view.width));
}

void Present(void* handle) {
  auto* w = static_cast<CanvasWindow*>(handle);
  ChangedLines& changed = w->view.changed;
  if (!changed.Empty())
    glifoza_canvas_put(w->pixels.data(), w->view.width, changed.first, changed.end - changed.first);
  changed = {};
}

// The page's keys, each through the window's keyboard handling. The canvas keeps its picture
// through a change of form, so nothing needs to be shown again.
bool HandleEvents(void* handle) {
  auto* w = static_cast<CanvasWindow*>(handle);
  PageKeyEvent event;
  while (NextPageKeyEvent(&event)) {
    WindowMessage messages[2];
    const int n = WindowMessagesOf(event, messages, 2);
    const KeyboardState keys = KeyboardStateOf(event);
    for (int i = 0; i < n; ++i) {
      if (w->host->deliverMessage(w->host, messages[i], keys) ==
              WindowMessageResult::ToggleFullScreen &&
          w->fullScreenToggle)
        glifoza_toggle_full_screen();
    }
  }
  return false;
}

// The window's turns run in the program's own waits (WaitForKeySignalOnPage), which take the
// page's keys as they come: a stored key signals the wait like the desktop window's thread does,
// and nothing ever needs waking.
void Wake(void*) {}

const WindowBackend kCanvasWindowBackend = {Open,         Close,   SetPalette, ShowLines, Present,
                                            HandleEvents, nullptr, Wake,       nullptr,   nullptr};

}  // namespace

const WindowBackend* CanvasWindowBackend() { return &kCanvasWindowBackend; }

void ServeCanvasTurn() {
  if (CanvasWindow* w = openCanvas) w->host->serveTurn(w->host);
}

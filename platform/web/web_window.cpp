// The graphics window on the page: a canvas of the framebuffer's size (times its line repeat),
// drawn from a picture of RGBA pixels kept here. Every operation runs in the window's turn.
#include <cstring>
#include <vector>

#include "platform/web/web_keys.h"
#include "platform/web/web_platform.h"
#include "screen/screen_window.h"
#include "screen/window_messages.h"

namespace {

struct CanvasWindow;
// The page has one canvas, and so at most one window open on it.
CanvasWindow* openCanvas = nullptr;

struct CanvasWindow {
  WindowHost* host;
  int width, height, lineRepeat;
  bool fullScreenToggle;
  std::uint32_t colours[256];         // the palette as picture pixels
  std::vector<std::uint32_t> pixels;  // the picture: width x height x lineRepeat, RGBA in memory
  int changedFirst, changedEnd;       // picture lines not yet on the canvas
};

// A pixel of the picture: the bytes red, green, blue, opaque alpha.
std::uint32_t PicturePixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return 0xFF000000u | blue << 16 | green << 8 | red;
}

std::uint32_t FromRgb565(std::uint16_t v) {
  const std::uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  return PicturePixel(r * 255 / 31, g * 255 / 63, b * 255 / 31);
}

void* Open(const WindowRequest* r) {
  const int pictureHeight = r->height * r->lineRepeat;
  if (r->width <= 0 || pictureHeight <= 0) return nullptr;
  if (!glifoza_canvas_open(r->width, pictureHeight, r->caption, r->fullScreen)) return nullptr;
  auto* w = new CanvasWindow{};
  w->host = r->host;
  w->width = r->width;
  w->height = r->height;
  w->lineRepeat = r->lineRepeat;
  w->fullScreenToggle = r->fullScreenToggle;
  for (std::uint32_t& c : w->colours) c = PicturePixel(0, 0, 0);
  w->pixels.assign(static_cast<size_t>(r->width) * pictureHeight, PicturePixel(0, 0, 0));
  w->changedFirst = 0;
  w->changedEnd = pictureHeight;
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
  auto* w = static_cast<CanvasWindow*>(handle);
  for (int i = 0; i < count && i < 256; ++i)
    w->colours[i] = PicturePixel(colours[i].red, colours[i].green, colours[i].blue);
}

void ConvertLine(const CanvasWindow* w, const std::uint8_t* from, int bytesPerPixel,
                 std::uint32_t* to) {
  switch (bytesPerPixel) {
    case 1:
      for (int x = 0; x < w->width; ++x) to[x] = w->colours[from[x]];
      break;
    case 2:
      for (int x = 0; x < w->width; ++x) {
        std::uint16_t v;
        std::memcpy(&v, from + 2 * x, 2);
        to[x] = FromRgb565(v);
      }
      break;
    default:
      for (int x = 0; x < w->width; ++x) {
        std::uint32_t v;
        std::memcpy(&v, from + 4 * x, 4);
        to[x] = PicturePixel((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
      }
      break;
  }
}

void ShowLines(void* handle, const FramebufferBand* band) {
  auto* w = static_cast<CanvasWindow*>(handle);
  for (int line = 0; line < band->lines; ++line) {
    const int y = band->first + line;
    if (y < 0 || y >= w->height) continue;
    std::uint32_t* to = w->pixels.data() + static_cast<size_t>(y) * w->lineRepeat * w->width;
    ConvertLine(w, band->pixels + static_cast<size_t>(line) * band->pitch, band->bytesPerPixel, to);
    for (int repeat = 1; repeat < w->lineRepeat; ++repeat)
      std::memcpy(to + static_cast<size_t>(repeat) * w->width, to,
                  sizeof(std::uint32_t) * static_cast<size_t>(w->width));
  }
  const int first = band->first * w->lineRepeat;
  const int end = (band->first + band->lines) * w->lineRepeat;
  if (w->changedFirst >= w->changedEnd) {
    w->changedFirst = first;
    w->changedEnd = end;
  } else {
    if (first < w->changedFirst) w->changedFirst = first;
    if (end > w->changedEnd) w->changedEnd = end;
  }
}

void Present(void* handle) {
  auto* w = static_cast<CanvasWindow*>(handle);
  const int pictureHeight = w->height * w->lineRepeat;
  const int first = w->changedFirst < 0 ? 0 : w->changedFirst;
  const int end = w->changedEnd > pictureHeight ? pictureHeight : w->changedEnd;
  if (first < end) glifoza_canvas_put(w->pixels.data(), w->width, first, end - first);
  w->changedFirst = w->changedEnd = 0;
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

const WindowBackend kCanvasWindowBackend = {Open,    Close,        SetPalette, ShowLines,
                                            Present, HandleEvents, nullptr,    Wake};

}  // namespace

const WindowBackend* CanvasWindowBackend() { return &kCanvasWindowBackend; }

void ServeCanvasTurn() {
  if (CanvasWindow* w = openCanvas) w->host->serveTurn(w->host);
}

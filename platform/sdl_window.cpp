// The graphics window on SDL2: a framed, fixed-size window with a renderer and a streaming
// texture of the framebuffer's size, scaled by the renderer to the window. Every operation runs
// on the screen's window thread.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/linux_platform.h"
#include "platform/quiet_stderr.h"
#include "platform/sdl_keys.h"
#include "screen/pixel_convert.h"
#include "screen/screen_window.h"
#include "screen/window_messages.h"

namespace {

struct SdlWindow {
  SDL_Window* window;
  SDL_Renderer* renderer;
  SDL_Texture* texture;
  int width, height, lineRepeat;
  float pictureAspect;
  bool fullScreen;
  bool fullScreenToggle;
  Uint32 colours[256];  // the palette as texture pixels
};

// ---- A display that goes away ----------------------------------------------------------
// Xlib ends the whole process with exit(1) from inside the library when its connection breaks,
// after printing a complaint into the terminal. Instead the lost window counts as a closed one:
// the waits on it end, and the program carries on. Xlib is reached through the copy SDL has
// loaded, so nothing here links against it.

// Once set it stays: SDL keeps the dead connection as its display for the rest of the run.
std::atomic<bool> displayLost{false};

int QuietIoError(Display*) { return 0; }

void MarkDisplayLost(Display*, void*) {
  displayLost = true;  // returning leaves the display defunct: Xlib's later calls do nothing
}

// Without the per-display exit handler (Xlib before 1.7) the exit cannot be stopped: the
// terminal is at least given back first.
int RestoreBeforeIoExit(Display*) {
  RestoreTerminal();
  return 0;
}

void WatchForLostDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  using SetIoHandler = XIOErrorHandler (*)(XIOErrorHandler);
  using SetIoExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);
  auto setIoHandler = reinterpret_cast<SetIoHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  auto setIoExitHandler = reinterpret_cast<SetIoExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
  if (setIoHandler) setIoHandler(setIoExitHandler ? QuietIoError : RestoreBeforeIoExit);
  if (setIoExitHandler) setIoExitHandler(info.info.x11.display, MarkDisplayLost, nullptr);
  dlclose(xlib);  // SDL still holds the library
}

// SDL falls back to these when no display can be reached; a window there is one that nobody
// can see or type into, so it only counts when the user named the driver.
bool InvisibleDriver() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// The display under the mouse pointer, so the window opens where the user is looking.
int DisplayUnderPointer() {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  const SDL_Point pointer = {x, y};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&pointer, &bounds)) return i;
  }
  return 0;
}

SDL_Window* CreateWindow(const WindowRequest* r, bool fullScreen, int display) {
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  return SDL_CreateWindow(r->caption, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display), r->width,
                          r->height * r->lineRepeat, flags);
}

void Close(void* handle) {
  auto* w = static_cast<SdlWindow*>(handle);
  if (displayLost) {
    // SDL waits for the server's answers when it destroys a window, and on a dead connection
    // it would wait for ever: what is left of the window stays as it is.
    delete w;
    return;
  }
  if (w->texture) SDL_DestroyTexture(w->texture);
  if (w->renderer) SDL_DestroyRenderer(w->renderer);
  if (w->window) SDL_DestroyWindow(w->window);
  delete w;
  QuietStderr quiet;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL keeps per-thread data (its error text) that only its own threads free by themselves.
  SDL_TLSCleanup();
}

void* Open(const WindowRequest* r) {
  if (displayLost) return nullptr;  // the display of this run is gone, and SDL still holds it
  {
    QuietStderr quiet;
    // The terminal's signals stay the program's own, and the close box stays one request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      SDL_TLSCleanup();
      return nullptr;
    }
  }
  if (InvisibleDriver()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_TLSCleanup();
    return nullptr;
  }

  auto* w = new SdlWindow{};
  w->width = r->width;
  w->height = r->height;
  w->lineRepeat = r->lineRepeat;
  w->pictureAspect = r->pictureAspect;
  w->fullScreenToggle = r->fullScreenToggle;
  const int display = DisplayUnderPointer();
  // The form asked for first, then the other one.
  w->fullScreen = r->fullScreen;
  w->window = CreateWindow(r, w->fullScreen, display);
  if (!w->window) {
    w->fullScreen = !w->fullScreen;
    w->window = CreateWindow(r, w->fullScreen, display);
  }
  if (w->window) {
    w->renderer = SDL_CreateRenderer(w->window, -1, 0);
    if (!w->renderer) w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (w->renderer)
    w->texture = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, r->width, r->height);
  if (!w->texture) {
    Close(w);
    return nullptr;
  }
  for (Uint32& c : w->colours) c = 0xFF000000u;
  WatchForLostDisplay(w->window);
  SDL_RaiseWindow(w->window);
  return w;
}

void SetPalette(void* handle, const Rgb* colours, int count) {
  auto* w = static_cast<SdlWindow*>(handle);
  for (int i = 0; i < count && i < 256; ++i)
    w->colours[i] = 0xFF000000u | Uint32{colours[i].red} << 16 | Uint32{colours[i].green} << 8 |
                    colours[i].blue;
}

Uint32 FromRgb565(Uint16 v) {
  const Uint32 r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
  return 0xFF000000u | (r * 255 / 31) << 16 | (g * 255 / 63) << 8 | (b * 255 / 31);
}

void ShowLines(void* handle, const FramebufferBand* band) {
  auto* w = static_cast<SdlWindow*>(handle);
  if (displayLost) return;
  const SDL_Rect rect = {0, band->first, w->width, band->lines};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(w->texture, &rect, &pixels, &pitch) != 0) return;
  for (int line = 0; line < band->lines; ++line) {
    const std::uint8_t* from = band->pixels + static_cast<size_t>(line) * band->pitch;
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + line * pitch);
    switch (band->bytesPerPixel) {
      case 1:
        ConvertIndexedPixels(to, from, w->width, w->colours);
        break;
      case 2:
        for (int x = 0; x < w->width; ++x) {
          Uint16 v;
          std::memcpy(&v, from + 2 * x, 2);
          to[x] = FromRgb565(v);
        }
        break;
      default:
        for (int x = 0; x < w->width; ++x) {
          Uint32 v;
          std::memcpy(&v, from + 4 * x, 4);
          to[x] = 0xFF000000u | (v & 0xFFFFFFu);
        }
        break;
    }
  }
  SDL_UnlockTexture(w->texture);
}

void Present(void* handle) {
  auto* w = static_cast<SdlWindow*>(handle);
  if (displayLost) return;
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(w->renderer, &outputWidth, &outputHeight);
  SDL_Rect target = {0, 0, outputWidth, outputHeight};
  if (w->fullScreen && outputWidth > 0 && outputHeight > 0) {
    // Scaled to fit at the picture's own aspect; the rest of the display stays black.
    const float aspect = w->pictureAspect > 0 ? w->pictureAspect : 4.0f / 3.0f;
    if (outputWidth > outputHeight * aspect) {
      target.w = static_cast<int>(outputHeight * aspect + 0.5f);
      target.x = (outputWidth - target.w) / 2;
    } else {
      target.h = static_cast<int>(outputWidth / aspect + 0.5f);
      target.y = (outputHeight - target.h) / 2;
    }
  }
  SDL_SetRenderDrawColor(w->renderer, 0, 0, 0, 255);
  SDL_RenderClear(w->renderer);
  SDL_RenderCopy(w->renderer, w->texture, nullptr, &target);
  SDL_RenderPresent(w->renderer);
}

// Between the framed window and a desktop full-screen one. If the other form cannot be had,
// the window keeps the form it has.
void ToggleFullScreen(SdlWindow* w) {
  if (!w->fullScreenToggle) return;
  const bool toFullScreen = !w->fullScreen;
  if (SDL_SetWindowFullscreen(w->window, toFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    return;
  w->fullScreen = toFullScreen;
  if (!toFullScreen) SDL_SetWindowSize(w->window, w->width, w->height * w->lineRepeat);
}

bool HandleEvents(void* handle) {
  auto* w = static_cast<SdlWindow*>(handle);
  if (displayLost) {
    // A close request at every turn, so every wait on this window ends at once.
    WindowMessage close{};
    close.kind = WindowMessageKind::Close;
    HandleWindowMessage(close, KeyboardState{});
    return false;
  }
  bool showAll = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          showAll = true;
          break;
        case SDL_WINDOWEVENT_MAXIMIZED:
          // The maximise box asks for full screen; the window itself never grows.
          if (!w->fullScreen && w->fullScreenToggle) {
            SDL_RestoreWindow(w->window);
            ToggleFullScreen(w);
          } else if (!w->fullScreen) {
            SDL_RestoreWindow(w->window);
          }
          showAll = true;
          break;
        default:
          break;
      }
    }
    WindowMessage messages[4];
    const int n = SdlEventToWindowMessages(event, messages, 4);
    if (n <= 0) continue;
    const KeyboardState keys = SdlKeyboardState();
    for (int i = 0; i < n; ++i) {
      if (HandleWindowMessage(messages[i], keys) == WindowMessageResult::ToggleFullScreen) {
        ToggleFullScreen(w);
        showAll = true;
      }
    }
  }
  return showAll;
}

const WindowBackend kSdlWindowBackend = {Open, Close, SetPalette, ShowLines, Present, HandleEvents};

}  // namespace

bool SdlDisplayLost() { return displayLost; }

const WindowBackend* SdlWindowBackend() { return &kSdlWindowBackend; }

// The graphics window on SDL2: a framed, fixed-size window shown through its own surface (no GL,
// no renderer). The framebuffer's lines are converted straight onto the window's surface, at
// scale 1 and scaled by a whole factor in full screen alike (each pixel written to its block in
// the same pass). Only a surface of another pixel format, or one smaller than the picture, gets
// a picture of the window's size, from which each present copies the changed band. Every
// operation but Wake runs on the screen's window thread.
#include "platform/sdl_window/sdl_window.h"

#include <SDL_syswm.h>  // before platform/sdl_window/sdl.h, which renames SDL's functions
#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "platform/linux/process_record.h"
#include "platform/linux/quiet_stderr.h"
#include "platform/sdl_window/sdl.h"
#include "platform/sdl_window/sdl_keys.h"
#include "screen/window/screen_window.h"
#include "screen/window/window_messages.h"
#include "screen/window/window_picture.h"

namespace {

struct SdlWindow {
  WindowHost* host;  // the screen layer's side of this window
  SdlKeyState keys;
  SDL_Window* window;
  int width, height, lineRepeat;  // the picture is width x height * lineRepeat
  bool fullScreen;
  bool fullScreenToggle;
  WindowPicture view;  // the palette as picture pixels, and the window lines changed
  // Where the surface cannot take the converted lines straight (another pixel format, a surface
  // smaller than the picture): the framebuffer as the window shows it, ARGB, one line per window
  // line, copied onto the surface (and scaled) by Present. Made when first needed.
  std::unique_ptr<Uint32[]> picture;
  bool wholeWindow;      // the surface is new or was exposed: all of it goes out again
  SDL_Surface* surface;  // the window's own pixels; nullptr until fetched again
  int scale, left, top;  // where the picture lies on the surface
  bool straight;         // lines are converted onto the surface itself
  int wakeFd;            // an eventfd that Wake counts up
  int displayFd;         // the X connection, -1 without one
  Display* display;      // the same connection, for a look at what it has queued
  Uint32 lastEventTicks;
  Uint32 lastPumpTicks;  // when SDL last looked at the connection
  bool presented;        // a present since the last look: it read what the server had sent
  // Another client may destroy the window under the program: that counts as its close box, and
  // a window like it is made again when there is something to show.
  WindowRequest request;  // what the window was opened with; its caption kept in `caption`
  std::string caption;
  unsigned long xWindow;  // the X window, 0 without X
  bool destroyed;
  bool remade;  // made again since the last turn: the whole picture goes to it
};

// ---- A display that goes away ----------------------------------------------------------
// Xlib's own handlers print a complaint into the terminal and end the process with exit(1), and
// SDL opens more than one connection to the server. So both handlers are replaced, process-wide,
// before SDL's video starts: a lost connection counts as a closed window, the window's thread
// stops where it is (it never returns into a library that would wait on the dead server or exit),
// and the program carries on in the console. Xlib is reached through dlopen, so nothing here
// links against it.

// The display is one per process, and so is its loss.
ProcessRecord::Display& TheDisplay() { return Process().display; }

bool ConnectionDead(Display* display) {
  if (!TheDisplay().connectionNumber) return false;
  char byte;
  const ssize_t n = recv(TheDisplay().connectionNumber(display), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

// The host of the open window, told that the display has gone; nullptr when none is open.
WindowHost* ReportLoss() {
  TheDisplay().gone = true;
  std::lock_guard<std::mutex> hold(TheDisplay().hostLock);
  if (TheDisplay().openHost) TheDisplay().openHost->reportDisplayLost(TheDisplay().openHost);
  return TheDisplay().openHost;
}

void LeaveDeadDisplay() {
  // On the window's own thread the host stops it here; the host stays valid while it runs.
  if (WindowHost* host = ReportLoss()) host->leaveThread(host);
}

int OnIoError(Display*) {
  LeaveDeadDisplay();
  return 0;  // off the window thread: the per-display exit handler below takes it
}

// A request the server refused leaves the window as it was; on a dead connection it means the
// display is gone.
int OnProtocolError(Display* display, XErrorEvent*) {
  if (ConnectionDead(display)) LeaveDeadDisplay();
  return 0;
}

void OnIoErrorExit(Display*, void*) {
  ReportLoss();  // returning leaves the display defunct: Xlib's later calls do nothing
}

using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using SetIoErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
using SetIoErrorExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);

// Before SDL's video starts, once for the run.
void InstallXlibHandlers() {
  if (TheDisplay().xlib) return;
  TheDisplay().xlib = dlopen("libX11.so.6", RTLD_NOW);  // kept open: SDL uses the same copy
  if (!TheDisplay().xlib) return;
  TheDisplay().connectionNumber =
      reinterpret_cast<int (*)(Display*)>(dlsym(TheDisplay().xlib, "XConnectionNumber"));
  TheDisplay().eventsQueued =
      reinterpret_cast<int (*)(Display*, int)>(dlsym(TheDisplay().xlib, "XEventsQueued"));
  TheDisplay().putBackEvent =
      reinterpret_cast<int (*)(Display*, XEvent*)>(dlsym(TheDisplay().xlib, "XPutBackEvent"));
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(TheDisplay().xlib, "XSetErrorHandler")))
    set(OnProtocolError);
  if (auto set =
          reinterpret_cast<SetIoErrorHandler>(dlsym(TheDisplay().xlib, "XSetIOErrorHandler")))
    set(OnIoError);
}

// The window's connection also gets an exit handler (Xlib 1.7 and later), for an error that
// reaches it off the window's thread. Returns the connection's descriptor, -1 without X.
int WatchDisplay(SDL_Window* window, Display** display) {
  if (TheDisplay().watched) {  // a later window (asking SDL again costs a millisecond a window)
    *display = TheDisplay().watched;
    return TheDisplay().connectionNumber ? TheDisplay().connectionNumber(TheDisplay().watched) : -1;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!TheDisplay().xlib || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return -1;
  *display = info.info.x11.display;
  if (auto set =
          reinterpret_cast<SetIoErrorHandler>(dlsym(TheDisplay().xlib, "XSetIOErrorHandler")))
    set(OnIoError);  // in case SDL put its own in place
  if (auto set = reinterpret_cast<SetIoErrorExitHandler>(
          dlsym(TheDisplay().xlib, "XSetIOErrorExitHandler")))
    set(info.info.x11.display, OnIoErrorExit, nullptr);
  TheDisplay().watched = info.info.x11.display;
  return TheDisplay().connectionNumber ? TheDisplay().connectionNumber(info.info.x11.display) : -1;
}

// ---- Opening and closing -------------------------------------------------------------------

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

// A window made hidden costs no wait: SDL's show waits until the server (and a window manager)
// have mapped it.
SDL_Window* CreateWindow(const WindowRequest* r, bool fullScreen, int display, bool shown) {
  Uint32 flags = shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  return SDL_CreateWindow(r->caption, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display), r->width,
                          r->height * r->lineRepeat, flags);
}

void QuitVideo() {
  QuietStderr quiet;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL keeps per-thread data (its error text) that only its own threads free by themselves.
  SDL_TLSCleanup();
}

// What SDL keeps of a window. SDL hides a window it still counts as shown before it destroys it,
// and waits for the server's word that it is unmapped; of a window another client destroyed no
// such word comes, so it is put into the queue here (a word SDL does not wait for is dropped).
void DestroySdlWindow(SdlWindow* w) {
  if (w->destroyed && w->display && TheDisplay().putBackEvent) {
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = w->display;
    unmapped.xunmap.event = w->xWindow;
    unmapped.xunmap.window = w->xWindow;
    TheDisplay().putBackEvent(w->display, &unmapped);
  }
  SDL_DestroyWindow(w->window);
  w->window = nullptr;
}

bool HandleEvents(void* handle);

bool AnyKeyDown() {
  int count = 0;
  const Uint8* down = SDL_GetKeyboardState(&count);
  return down != nullptr && std::find(down, down + count, Uint8{1}) != down + count;
}

// The key that ended the window's last wait is usually still down when the window goes. A
// sender that chooses its way by the focus (XTEST while the window has it, XSendEvent to the
// window otherwise, as xdotool does) would send the release to a window that is gone: the X
// server keeps the key down and repeats it into the next window, which then ends its waits by
// itself. So the window stays a moment for its keys to come up; keys pressed meanwhile are kept.
constexpr Uint32 kKeysUpWaitMs = 200;

void AwaitKeysUp(SdlWindow* w) {
  const Uint32 start = SDL_GetTicks();
  for (;;) {
    HandleEvents(w);
    const Uint32 spent = SDL_GetTicks() - start;
    if (TheDisplay().gone || !AnyKeyDown() || spent >= kKeysUpWaitMs) return;
    pollfd display = {w->displayFd, POLLIN, 0};
    poll(&display, 1, static_cast<int>(std::min<Uint32>(kKeysUpWaitMs - spent, 10)));
  }
}

// The display serves one window at a time: a second screen's open gets none. The host is the
// display's from the start of the open on, so a loss during it reaches the window's thread too.
bool ClaimDisplay(WindowHost* host) {
  std::lock_guard<std::mutex> hold(TheDisplay().hostLock);
  if (TheDisplay().openHost) return false;
  TheDisplay().openHost = host;
  return true;
}

void ReleaseDisplay(WindowHost* host) {
  std::lock_guard<std::mutex> hold(TheDisplay().hostLock);
  if (TheDisplay().openHost == host) TheDisplay().openHost = nullptr;
}

// The window a switch left on the display, taken down: the next window has shown its first
// picture, or could not be opened, or closes itself. After the display went it stays as it is.
void EndLeavingWindow() {
  auto* leaving = static_cast<SdlWindow*>(TheDisplay().leavingWindow);
  if (!leaving) return;
  TheDisplay().leavingWindow = nullptr;
  if (!TheDisplay().gone && leaving->window) DestroySdlWindow(leaving);
  delete leaving;
}

void Close(void* handle) {
  auto* w = static_cast<SdlWindow*>(handle);
  if (w->wakeFd >= 0) close(w->wakeFd);
  // After the display went, SDL's own clean-up would talk to the dead server: what is left of
  // the window stays as it is. The display is the window's until the end: a loss on the way
  // still stops its thread.
  if (!TheDisplay().gone) {
    if (w->window && w->displayFd >= 0) AwaitKeysUp(w);
    EndLeavingWindow();
    if (w->window) DestroySdlWindow(w);
    // SDL's video stays up for the next window, which then needs no new connection to the
    // server and none of its atoms again. What is left of this window's events goes with it.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_TLSCleanup();  // the thread's own data, which only SDL's threads free by themselves
  }
  ReleaseDisplay(w->host);
  delete w;
}

// Closed for the screen's next window, which opens right after: this one stays on the display
// until that one has shown its first picture (HandleEvents then takes it down). So the window
// manager places the new window before it handles the old one's end, and the old window's end
// (SDL waits for its unmap) is off the way to the new picture.
void CloseForNext(void* handle) {
  auto* w = static_cast<SdlWindow*>(handle);
  if (TheDisplay().gone || !w->window) return Close(handle);
  if (w->displayFd >= 0) AwaitKeysUp(w);
  if (w->wakeFd >= 0) close(w->wakeFd);
  w->wakeFd = -1;
  EndLeavingWindow();  // never more than one
  TheDisplay().leavingWindow = w;
  SDL_TLSCleanup();
  ReleaseDisplay(w->host);
  w->host = nullptr;  // the screen's side of it ends with its thread
}

// A fresh surface: the largest whole scale that fits, the picture centred, the rest black.
// False when the picture it needs cannot be had.
bool PlaceOnSurface(SdlWindow* w) {
  SDL_Surface* s = w->surface;
  const int lines = w->height * w->lineRepeat;
  w->scale = std::max(1, std::min(s->w / w->width, s->h / lines));
  w->left = std::max(0, (s->w - w->width * w->scale) / 2);
  w->top = std::max(0, (s->h - lines * w->scale) / 2);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  const bool argb =
      s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
  w->straight = argb && s->w >= w->width * w->scale && s->h >= lines * w->scale;
  SetPictureScale(&w->view, w->straight ? w->scale : 1);
  if (!w->straight && !w->picture)
    w->picture.reset(new (std::nothrow) Uint32[static_cast<size_t>(w->width) * lines]());
  w->wholeWindow = true;
  return w->straight || w->picture;
}

unsigned long XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

// A window that another client destroyed, made again as it was first opened.
bool Remake(SdlWindow* w) {
  DestroySdlWindow(w);
  w->fullScreen = w->request.fullScreen;
  w->window = CreateWindow(&w->request, w->fullScreen, DisplayUnderPointer(), true);
  w->surface = nullptr;
  if (!w->window) return false;
  w->destroyed = false;
  w->remade = true;
  w->xWindow = XWindowOf(w->window);
  SDL_RaiseWindow(w->window);
  return true;
}

// The surface, fetched again after a change of size or form; nullptr without one.
SDL_Surface* Surface(SdlWindow* w) {
  if (w->destroyed && !Remake(w)) return nullptr;
  if (!w->surface) {
    w->surface = SDL_GetWindowSurface(w->window);
    if (w->surface && !PlaceOnSurface(w)) w->surface = nullptr;
  }
  return w->surface;
}

// A display that accepts the connection and never answers would hold SDL's start, and the run,
// for ever. So the first connection of the run is made on a thread of its own, and a display that
// has not answered by the deadline counts as none for the rest of the run (the thread stays where
// the server left it). A display that refuses answers at once; SDL finds that out itself.
constexpr auto kDisplayAnswerDeadline = std::chrono::seconds(5);

bool DisplayAnswers() {
  bool& answered = TheDisplay().answered;
  bool& displayUnanswered = TheDisplay().unanswered;
  if (answered || displayUnanswered) return answered;
  const char* name = std::getenv("DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  using OpenDisplay = Display* (*)(const char*);
  using CloseDisplay = int (*)(Display*);
  const auto open = TheDisplay().xlib
                        ? reinterpret_cast<OpenDisplay>(dlsym(TheDisplay().xlib, "XOpenDisplay"))
                        : nullptr;
  const auto close = TheDisplay().xlib
                         ? reinterpret_cast<CloseDisplay>(dlsym(TheDisplay().xlib, "XCloseDisplay"))
                         : nullptr;
  if (!name || !*name || (driver && *driver && std::strcmp(driver, "x11") != 0) || !open || !close)
    return answered = true;  // no X display to try, or no way to try it: SDL decides
  struct Probe {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
  };
  // One probe for the run (the answer is kept), never freed: its thread may outlive the wait,
  // and the count a shared pointer would share between the two orders the freeing in a way that
  // a race detector in the program cannot see inside a library built without it.
  static Probe* const probe = new Probe;
  std::thread([open, close] {
    if (Display* display = open(nullptr)) close(display);
    std::lock_guard<std::mutex> hold(probe->lock);
    probe->finished = true;
    probe->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> hold(probe->lock);
  answered = probe->done.wait_for(hold, kDisplayAnswerDeadline, [&] { return probe->finished; });
  displayUnanswered = !answered;
  return answered;
}

void* OpenClaimed(const WindowRequest* r) {
  // Video is started by the first window and stays up for the run.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    // SDL and the libraries it loads report on standard error: where that cannot be silenced
    // (no file descriptor left for it), no window is tried.
    QuietStderr quiet;
    if (!quiet.Quiet()) return nullptr;
    InstallXlibHandlers();
    if (!DisplayAnswers()) return nullptr;
    // The terminal's signals stay the program's own, the close box stays one request, and the
    // window's surface is plain memory (no GL from the display).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      SDL_TLSCleanup();
      return nullptr;
    }
  }
  if (InvisibleDriver()) {
    EndLeavingWindow();
    QuitVideo();
    return nullptr;
  }

  // What can run out of memory is had first, while there is nothing else to undo.
  std::unique_ptr<SdlWindow> made(new SdlWindow{});
  SdlWindow* w = made.get();
  w->caption = r->caption ? r->caption : "";
  w->host = r->host;
  w->width = r->width;
  w->height = r->height;
  w->lineRepeat = r->lineRepeat;
  w->fullScreenToggle = r->fullScreenToggle;
  w->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  w->displayFd = -1;
  w->wholeWindow = true;
  StartWindowPicture(&w->view, ArgbPixels, r->width, r->height, r->lineRepeat);
  const int display = DisplayUnderPointer();
  // The form asked for first, then the other one.
  w->fullScreen = r->fullScreen;
  w->window = CreateWindow(r, w->fullScreen, display, false);
  if (!w->window) {
    w->fullScreen = !w->fullScreen;
    w->window = CreateWindow(r, w->fullScreen, display, false);
  }
  if (w->window) w->surface = SDL_GetWindowSurface(w->window);
  if (!w->surface || w->wakeFd < 0 || !PlaceOnSurface(w)) {
    Close(made.release());
    return nullptr;
  }
  w->displayFd = WatchDisplay(w->window, &w->display);
  w->request = *r;
  w->request.caption = w->caption.c_str();
  w->xWindow = XWindowOf(w->window);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // the X events, for the window's destruction
  return made.release();
}

// The window made by Open, on the display and in front.
void Show(void* handle) {
  auto* w = static_cast<SdlWindow*>(handle);
  if (TheDisplay().gone) return;
  SDL_ShowWindow(w->window);
  SDL_RaiseWindow(w->window);
}

void* Open(const WindowRequest* r) {
  if (TheDisplay().gone || !ClaimDisplay(r->host)) return nullptr;
  void* window = nullptr;
  try {
    window = OpenClaimed(r);
  } catch (...) {  // out of memory: the claim and the window left behind go all the same
    EndLeavingWindow();
    ReleaseDisplay(r->host);
    throw;
  }
  if (!window) {
    EndLeavingWindow();
    ReleaseDisplay(r->host);
  }
  return window;
}

// ---- The picture ---------------------------------------------------------------------------

void SetPalette(void* handle, const Rgb* colours, int count) {
  SetPictureColours(&static_cast<SdlWindow*>(handle)->view, colours, count);
}

// The band onto the surface (scaled) or into the picture, each line lineRepeat times.
void ShowLines(void* handle, const FramebufferBand* band) {
  auto* w = static_cast<SdlWindow*>(handle);
  if (TheDisplay().gone) return;
  SDL_Surface* s = Surface(w);
  if (!s) return;
  const bool mustLock = w->straight && SDL_MUSTLOCK(s);
  if (mustLock && SDL_LockSurface(s) != 0) return;
  if (w->straight)
    ShowBand(&w->view, *band,
             reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                       static_cast<size_t>(w->top) * s->pitch) +
                 w->left,
             static_cast<size_t>(s->pitch) / 4);
  else
    ShowBand(&w->view, *band, w->picture.get(), static_cast<size_t>(w->width));
  if (mustLock) SDL_UnlockSurface(s);
}

// Picture lines [first, end) onto the surface, each pixel scale x scale.
void CopyToSurface(SdlWindow* w, int first, int end) {
  SDL_Surface* s = w->surface;
  const int scale = w->scale;
  const int width = std::min(w->width * scale, s->w - w->left);
  const bool direct =
      s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
  std::unique_ptr<Uint32[]> scaled(scale > 1 ? new Uint32[w->width * scale] : nullptr);
  for (int line = first; line < end; ++line) {
    const Uint32* from = w->picture.get() + static_cast<size_t>(line) * w->width;
    if (scaled) {
      for (int x = 0; x < w->width; ++x) std::fill_n(scaled.get() + x * scale, scale, from[x]);
      from = scaled.get();
    }
    for (int r = 0; r < scale; ++r) {
      const int y = w->top + line * scale + r;
      if (y >= s->h) return;
      auto* to = static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch +
                 static_cast<size_t>(w->left) * s->format->BytesPerPixel;
      if (direct)
        std::memcpy(to, from, static_cast<size_t>(width) * 4);
      else
        SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_ARGB8888, from, width * 4, s->format->format,
                          to, s->pitch);
    }
  }
}

void Present(void* handle) {
  auto* w = static_cast<SdlWindow*>(handle);
  if (TheDisplay().gone) return;
  SDL_Surface* s = Surface(w);
  if (!s) return;
  const int lines = w->height * w->lineRepeat;
  ChangedLines& changed = w->view.changed;
  if (w->wholeWindow && !w->straight) changed = {0, lines};
  if (changed.Empty() && !w->wholeWindow) return;
  if (!w->straight && !changed.Empty()) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    CopyToSurface(w, changed.first, changed.end);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  }
  if (w->wholeWindow) {
    SDL_UpdateWindowSurface(w->window);
  } else {
    const SDL_Rect band = {w->left, w->top + changed.first * w->scale, w->width * w->scale,
                           (changed.end - changed.first) * w->scale};
    SDL_UpdateWindowSurfaceRects(w->window, &band, 1);
  }
  w->presented = true;
  w->wholeWindow = false;
  changed = {};
}

// ---- Events --------------------------------------------------------------------------------

// Between the framed window and a desktop full-screen one. If the other form cannot be had,
// the window keeps the form it has.
void ToggleFullScreen(SdlWindow* w) {
  if (!w->fullScreenToggle) return;
  const bool toFullScreen = !w->fullScreen;
  if (SDL_SetWindowFullscreen(w->window, toFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    return;
  w->fullScreen = toFullScreen;
  if (!toFullScreen) SDL_SetWindowSize(w->window, w->width, w->height * w->lineRepeat);
  w->surface = nullptr;  // a new size needs a new surface
}

// The X window destroyed by another client (xdotool windowclose, a session tool).
bool DestroysWindow(const SdlWindow* w, const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  return x.type == DestroyNotify && w->xWindow != 0 && x.xdestroywindow.window == w->xWindow;
}

bool EventsQueued(const SdlWindow* w);

// Whether a look at the events can be left out: nothing in Xlib's or SDL's queue, nothing to
// read on the connection, and SDL has nothing of its own to finish. A present waits for the
// server's answer and reads all the server sent before it, so right after one only the queues
// count; what comes later is read by the next present or wakes the wait. SDL finishes some work
// (a focus change) at a later look, and keeps the screen saver off at its looks: for a second
// after an event, and once a second, it looks anyway.
bool NothingToHandle(SdlWindow* w) {
  const bool presented = w->presented;
  w->presented = false;
  if (!w->display || w->displayFd < 0 || !TheDisplay().eventsQueued) return false;
  const Uint32 now = SDL_GetTicks();
  if (now - w->lastEventTicks < 1000 || now - w->lastPumpTicks >= 1000 || EventsQueued(w))
    return false;
  if (presented) return true;
  pollfd display = {w->displayFd, POLLIN, 0};
  return poll(&display, 1, 0) == 0;
}

bool HandleEvents(void* handle) {
  auto* w = static_cast<SdlWindow*>(handle);
  if (TheDisplay().gone) return false;
  EndLeavingWindow();  // the first turn has shown this window's picture
  bool showAll = w->remade;
  w->remade = false;
  if (NothingToHandle(w)) return showAll;
  w->lastPumpTicks = SDL_GetTicks();
  const Uint32 ownId = w->window ? SDL_GetWindowID(w->window) : 0;
  // Alt+Enter presses are counted and the form switched once after the look, when their count
  // is odd: a switch can hold the window for a tenth of a second (SDL waits for a window manager
  // that may not be there), and a key pressed after a run of them must not wait behind each.
  bool toggle = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    w->lastEventTicks = SDL_GetTicks();
    // The last of a window that a switch left (its focus going, its close box) is not this one's.
    if (event.type == SDL_WINDOWEVENT && event.window.windowID != ownId) continue;
    if (DestroysWindow(w, event) && !w->destroyed) {
      w->destroyed = true;
      const WindowMessage close = {WindowMessageKind::Close, 0, 0, false, false, 1, 0};
      w->host->deliverMessage(w->host, close, SdlKeyboardState());
      continue;
    }
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          w->surface = nullptr;
          showAll = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          w->wholeWindow = true;
          showAll = true;
          break;
        case SDL_WINDOWEVENT_MAXIMIZED:
          // The maximise box asks for full screen; the window itself never grows.
          SDL_RestoreWindow(w->window);
          if (!w->fullScreen && w->fullScreenToggle) ToggleFullScreen(w);
          showAll = true;
          break;
        default:
          break;
      }
    }
    WindowMessage messages[4];
    const int n = SdlEventToWindowMessages(&w->keys, event, messages, 4);
    if (n <= 0) continue;
    const KeyboardState keys = SdlKeyboardState();
    for (int i = 0; i < n; ++i) {
      if (w->host->deliverMessage(w->host, messages[i], keys) ==
          WindowMessageResult::ToggleFullScreen)
        toggle = !toggle;
    }
  }
  if (toggle) {
    ToggleFullScreen(w);
    showAll = true;
  }
  return showAll;
}

// Events that a call since the last look took off the connection (a present waits for the
// server and reads what came meanwhile) lie in Xlib's or SDL's queue, and the connection does
// not show them as readable any more.
bool EventsQueued(const SdlWindow* w) {
  if (w->display && TheDisplay().eventsQueued && !TheDisplay().gone &&
      TheDisplay().eventsQueued(w->display, QueuedAlready) > 0)
    return true;
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// Blocks until the server sends something or Wake is called. SDL defers some of its work (a
// focus change, for one) to a later look at its events: for a while after an event the wait
// is bounded, and then it is not.
void WaitEvents(void* handle) {
  auto* w = static_cast<SdlWindow*>(handle);
  if (EventsQueued(w)) return;
  pollfd fds[2] = {{w->wakeFd, POLLIN, 0}, {w->displayFd, POLLIN, 0}};
  const int count = w->displayFd >= 0 && !TheDisplay().gone ? 2 : 1;
  const bool recent = SDL_GetTicks() - w->lastEventTicks < 1000;
  if (poll(fds, static_cast<nfds_t>(count), recent ? 250 : -1) > 0 && (fds[0].revents & POLLIN)) {
    eventfd_t wakes;
    eventfd_read(w->wakeFd, &wakes);
  }
}

void Wake(void* handle) { eventfd_write(static_cast<SdlWindow*>(handle)->wakeFd, 1); }

const WindowBackend kSdlWindowBackend = {Open,    Close,        SetPalette, ShowLines,
                                         Present, HandleEvents, WaitEvents, Wake,
                                         Show,    CloseForNext};

}  // namespace

const WindowBackend* SdlWindowBackend() { return &kSdlWindowBackend; }

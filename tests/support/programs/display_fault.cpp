// A preloaded library for the display-fault tests: it kills the X server at the n-th call of one
// SDL or Xlib function, just before the call goes on, so the program meets a dead display at that
// very moment. Set by the environment:
//   GLIFOZA_FAULT_CALL    the function's name (SDL_InitSubSystem and SDL_QuitSubSystem count only
//                         the calls for video)
//   GLIFOZA_FAULT_COUNT   which call (1 for the first)
//   GLIFOZA_FAULT_SERVER  the server's process id
//   GLIFOZA_FAULT_MARK    a file made once the server has been killed (optional)
//   GLIFOZA_FAULT_ACTION  "exit": instead of killing the server, end the process with exit(1)
//                         from inside the call, as a library that gives up does
// Every wrapped function forwards to the real one; nothing else changes. The types are kept
// opaque: only pointers and integers cross.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kInitVideo = 0x20;  // SDL_INIT_VIDEO

std::atomic<int> calls{0};

// Kills the server and waits until it is gone (a zombie has closed its connections already).
void KillServer() {
  const char* pid = std::getenv("GLIFOZA_FAULT_SERVER");
  if (!pid) return;
  const pid_t server = static_cast<pid_t>(std::atoi(pid));
  if (server <= 0 || kill(server, SIGKILL) != 0) return;
  if (const char* mark = std::getenv("GLIFOZA_FAULT_MARK"))
    if (FILE* f = std::fopen(mark, "w")) std::fclose(f);
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(server));
  for (int i = 0; i < 1000; ++i) {
    FILE* stat = std::fopen(path, "r");
    if (!stat) return;
    char state = 0;
    const int got = std::fscanf(stat, "%*d %*s %c", &state);
    std::fclose(stat);
    if (got != 1 || state == 'Z' || state == 'X') return;
    usleep(2000);
  }
}

// Counts a call of the function and kills the server when it is the chosen one.
void Count(const char* function) {
  const char* chosen = std::getenv("GLIFOZA_FAULT_CALL");
  if (!chosen || std::strcmp(chosen, function) != 0) return;
  const char* count = std::getenv("GLIFOZA_FAULT_COUNT");
  const int n = count ? std::atoi(count) : 1;
  if (calls.fetch_add(1) + 1 != n) return;
  const char* action = std::getenv("GLIFOZA_FAULT_ACTION");
  if (action && std::strcmp(action, "exit") == 0) std::exit(1);
  KillServer();
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

#define FORWARD(name, type, ...)              \
  static const auto real = Real<type>(#name); \
  Count(#name);                               \
  return real(__VA_ARGS__)

extern "C" {

int SDL_InitSubSystem(unsigned flags) {
  static const auto real = Real<int (*)(unsigned)>("SDL_InitSubSystem");
  if (flags & kInitVideo) Count("SDL_InitSubSystem");
  return real(flags);
}

void SDL_QuitSubSystem(unsigned flags) {
  static const auto real = Real<void (*)(unsigned)>("SDL_QuitSubSystem");
  if (flags & kInitVideo) Count("SDL_QuitSubSystem");
  real(flags);
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags) {
  FORWARD(SDL_CreateWindow, void* (*)(const char*, int, int, int, int, unsigned), title, x, y, w, h,
          flags);
}

void* SDL_GetWindowSurface(void* window) {
  FORWARD(SDL_GetWindowSurface, void* (*)(void*), window);
}

int SDL_UpdateWindowSurface(void* window) {
  FORWARD(SDL_UpdateWindowSurface, int (*)(void*), window);
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  FORWARD(SDL_UpdateWindowSurfaceRects, int (*)(void*, const void*, int), window, rects, count);
}

int SDL_PollEvent(void* event) { FORWARD(SDL_PollEvent, int (*)(void*), event); }

void SDL_FlushEvents(unsigned first, unsigned last) {
  static const auto real = Real<void (*)(unsigned, unsigned)>("SDL_FlushEvents");
  Count("SDL_FlushEvents");
  real(first, last);
}

void SDL_DestroyWindow(void* window) {
  static const auto real = Real<void (*)(void*)>("SDL_DestroyWindow");
  Count("SDL_DestroyWindow");
  real(window);
}

// Called by SDL itself, which links Xlib directly.
void* XOpenDisplay(const char* name) { FORWARD(XOpenDisplay, void* (*)(const char*), name); }

int XCloseDisplay(void* display) { FORWARD(XCloseDisplay, int (*)(void*), display); }

int XSync(void* display, int discard) { FORWARD(XSync, int (*)(void*, int), display, discard); }

}  // extern "C"

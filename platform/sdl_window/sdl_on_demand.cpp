// SDL is loaded when the program first needs it (the first window or beep), not at its start: the
// library and the fifty-odd libraries it brings cost more start-up time than everything else
// before the first screen. Each SDL function the platform calls is defined here once and goes on
// to the library's own. A new SDL call elsewhere in platform/ fails to link until it has its line.
//
// The real function is looked up in the process's search order (these functions have names of
// the project's own, so they are never found there themselves), so a library preloaded to watch
// SDL calls still sees every one. Where the library cannot be loaded, SDL
// cannot be started: no window opens and no beep sounds, and the program carries on in the
// terminal.
#include <SDL_syswm.h>
#define GLIFOZA_SDL_LOADER
#include <dlfcn.h>

#include "platform/sdl_window/sdl.h"

namespace {

void* RealFunction(const char* name) {
  static void* const library = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_GLOBAL);
  if (library == nullptr) return nullptr;
  if (void* found = dlsym(RTLD_DEFAULT, name)) return found;
  return dlsym(library, name);
}

}  // namespace

// The loader functions, in the project's namespace: platform/sdl_window/sdl.h sends the platform's
// calls here.
#define SDL_ON_DEMAND(result, name, parameters, arguments, missing)                    \
  result glifoza_sdl::name parameters {                                                \
    static const auto real = reinterpret_cast<decltype(&::name)>(RealFunction(#name)); \
    if (real == nullptr) return missing;                                               \
    return real arguments;                                                             \
  }
#define SDL_ON_DEMAND_VOID(name, parameters, arguments) \
  SDL_ON_DEMAND(void, name, parameters, arguments, void())

#include "platform/sdl_window/sdl_functions.h"

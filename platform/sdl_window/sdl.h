// SDL as the platform calls it: SDL's own headers, then every SDL function the platform uses
// renamed to the loader's function of the same name (platform/sdl_window/sdl_on_demand.cpp), which
// loads the library at the first call. The names stay inside the project's namespace, so a program
// that links glifoza and SDL itself gets the real SDL for its own calls. A file of platform/ that
// calls SDL includes this instead of <SDL.h>; a new SDL call needs its line here and its loader
// line in sdl_on_demand.cpp, or it fails to link.
#pragma once

#include <SDL.h>

// SDL_syswm.h brings the X11 headers and their macros; only the files that need the window's X
// connection include it, before this header.
struct SDL_SysWMinfo;

namespace glifoza_sdl {
#define SDL_ON_DEMAND(result, name, parameters, arguments, missing) result name parameters;
#define SDL_ON_DEMAND_VOID(name, parameters, arguments) void name parameters;
#include "platform/sdl_window/sdl_functions.h"
#undef SDL_ON_DEMAND
#undef SDL_ON_DEMAND_VOID
}  // namespace glifoza_sdl

#ifndef GLIFOZA_SDL_LOADER  // the loader itself defines the functions under their own names
// clang-format off
#define SDL_InitSubSystem glifoza_sdl::SDL_InitSubSystem
#define SDL_QuitSubSystem glifoza_sdl::SDL_QuitSubSystem
#define SDL_WasInit glifoza_sdl::SDL_WasInit
#define SDL_SetHint glifoza_sdl::SDL_SetHint
#define SDL_TLSCleanup glifoza_sdl::SDL_TLSCleanup
#define SDL_GetTicks glifoza_sdl::SDL_GetTicks
#define SDL_OpenAudioDevice glifoza_sdl::SDL_OpenAudioDevice
#define SDL_CloseAudioDevice glifoza_sdl::SDL_CloseAudioDevice
#define SDL_PauseAudioDevice glifoza_sdl::SDL_PauseAudioDevice
#define SDL_QueueAudio glifoza_sdl::SDL_QueueAudio
#define SDL_GetQueuedAudioSize glifoza_sdl::SDL_GetQueuedAudioSize
#define SDL_CreateWindow glifoza_sdl::SDL_CreateWindow
#define SDL_DestroyWindow glifoza_sdl::SDL_DestroyWindow
#define SDL_RaiseWindow glifoza_sdl::SDL_RaiseWindow
#define SDL_ShowWindow glifoza_sdl::SDL_ShowWindow
#define SDL_GetWindowID glifoza_sdl::SDL_GetWindowID
#define SDL_RestoreWindow glifoza_sdl::SDL_RestoreWindow
#define SDL_SetWindowSize glifoza_sdl::SDL_SetWindowSize
#define SDL_SetWindowFullscreen glifoza_sdl::SDL_SetWindowFullscreen
#define SDL_GetWindowWMInfo glifoza_sdl::SDL_GetWindowWMInfo
#define SDL_GetWindowSurface glifoza_sdl::SDL_GetWindowSurface
#define SDL_UpdateWindowSurface glifoza_sdl::SDL_UpdateWindowSurface
#define SDL_UpdateWindowSurfaceRects glifoza_sdl::SDL_UpdateWindowSurfaceRects
#define SDL_GetCurrentVideoDriver glifoza_sdl::SDL_GetCurrentVideoDriver
#define SDL_GetNumVideoDisplays glifoza_sdl::SDL_GetNumVideoDisplays
#define SDL_GetDisplayBounds glifoza_sdl::SDL_GetDisplayBounds
#define SDL_LockSurface glifoza_sdl::SDL_LockSurface
#define SDL_UnlockSurface glifoza_sdl::SDL_UnlockSurface
#define SDL_FillRect glifoza_sdl::SDL_FillRect
#define SDL_MapRGB glifoza_sdl::SDL_MapRGB
#define SDL_ConvertPixels glifoza_sdl::SDL_ConvertPixels
#define SDL_PollEvent glifoza_sdl::SDL_PollEvent
#define SDL_PumpEvents glifoza_sdl::SDL_PumpEvents
#define SDL_FlushEvents glifoza_sdl::SDL_FlushEvents
#define SDL_EventState glifoza_sdl::SDL_EventState
#define SDL_HasEvents glifoza_sdl::SDL_HasEvents
#define SDL_GetModState glifoza_sdl::SDL_GetModState
#define SDL_GetKeyboardState glifoza_sdl::SDL_GetKeyboardState
#define SDL_GetGlobalMouseState glifoza_sdl::SDL_GetGlobalMouseState
// clang-format on
#endif

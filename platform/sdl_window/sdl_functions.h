// The SDL functions the platform calls, for platform/sdl_window/sdl.h and
// platform/sdl_window/sdl_on_demand.cpp: result, name, (parameters), (arguments), what the call
// gives without the library. No include guard: each includer defines SDL_ON_DEMAND and
// SDL_ON_DEMAND_VOID first.
// clang-format off
SDL_ON_DEMAND(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
SDL_ON_DEMAND_VOID(SDL_QuitSubSystem, (Uint32 flags), (flags))
SDL_ON_DEMAND(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
SDL_ON_DEMAND(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value),
              SDL_FALSE)
SDL_ON_DEMAND_VOID(SDL_TLSCleanup, (), ())
SDL_ON_DEMAND(Uint32, SDL_GetTicks, (), (), 0)

// Sound
SDL_ON_DEMAND(SDL_AudioDeviceID, SDL_OpenAudioDevice,
              (const char* device, int iscapture, const SDL_AudioSpec* desired,
               SDL_AudioSpec* obtained, int allowed_changes),
              (device, iscapture, desired, obtained, allowed_changes), 0)
SDL_ON_DEMAND_VOID(SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
SDL_ON_DEMAND_VOID(SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
SDL_ON_DEMAND(int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len),
              (dev, data, len), -1)
SDL_ON_DEMAND(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev), 0)

// Windows and displays
SDL_ON_DEMAND(SDL_Window*, SDL_CreateWindow,
              (const char* title, int x, int y, int w, int h, Uint32 flags),
              (title, x, y, w, h, flags), nullptr)
SDL_ON_DEMAND_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
SDL_ON_DEMAND_VOID(SDL_RaiseWindow, (SDL_Window * window), (window))
SDL_ON_DEMAND_VOID(SDL_ShowWindow, (SDL_Window * window), (window))
SDL_ON_DEMAND(Uint32, SDL_GetWindowID, (SDL_Window * window), (window), 0)
SDL_ON_DEMAND_VOID(SDL_RestoreWindow, (SDL_Window * window), (window))
SDL_ON_DEMAND_VOID(SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
SDL_ON_DEMAND(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags),
              -1)
SDL_ON_DEMAND(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info),
              (window, info), SDL_FALSE)
SDL_ON_DEMAND(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window), nullptr)
SDL_ON_DEMAND(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window), -1)
SDL_ON_DEMAND(int, SDL_UpdateWindowSurfaceRects,
              (SDL_Window * window, const SDL_Rect* rects, int numrects), (window, rects, numrects),
              -1)
SDL_ON_DEMAND(const char*, SDL_GetCurrentVideoDriver, (), (), nullptr)
SDL_ON_DEMAND(int, SDL_GetNumVideoDisplays, (), (), -1)
SDL_ON_DEMAND(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect),
              -1)

// Surfaces and pixels
SDL_ON_DEMAND(int, SDL_LockSurface, (SDL_Surface * surface), (surface), -1)
SDL_ON_DEMAND_VOID(SDL_UnlockSurface, (SDL_Surface * surface), (surface))
SDL_ON_DEMAND(int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color),
              (dst, rect, color), -1)
SDL_ON_DEMAND(Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b),
              (format, r, g, b), 0)
SDL_ON_DEMAND(int, SDL_ConvertPixels,
              (int width, int height, Uint32 src_format, const void* src, int src_pitch,
               Uint32 dst_format, void* dst, int dst_pitch),
              (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch), -1)

// Events and keys
SDL_ON_DEMAND(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
SDL_ON_DEMAND_VOID(SDL_PumpEvents, (), ())
SDL_ON_DEMAND_VOID(SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType))
SDL_ON_DEMAND(Uint8, SDL_EventState, (Uint32 type, int state), (type, state), 0)
SDL_ON_DEMAND(SDL_bool, SDL_HasEvents, (Uint32 minType, Uint32 maxType), (minType, maxType),
              SDL_FALSE)
SDL_ON_DEMAND(SDL_Keymod, SDL_GetModState, (), (), KMOD_NONE)
SDL_ON_DEMAND(const Uint8*, SDL_GetKeyboardState, (int* numkeys), (numkeys), nullptr)
SDL_ON_DEMAND(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y), 0)
// clang-format on

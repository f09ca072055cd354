// ScreenWindow: the desktop window of the open graphics screen, served by a thread of its own.
// The window itself is made by the platform's WindowBackend; every backend operation runs on the
// window's thread.
#pragma once

#include <cstdint>

#include "screen/mode_table.h"

struct GraphicsScreen;
struct ScreenWindow;

struct WindowRequest {
  const char* caption;
  int width, height;  // the framebuffer; the client area is width x height * lineRepeat
  int lineRepeat;
  float pictureAspect;  // width : height of the picture when it is scaled to full screen
  int refreshRate;      // 0: the display's default
  bool fullScreen;
  bool fullScreenToggle;  // Alt+Enter and the maximise box may switch forms
};

// One band of framebuffer lines to show: `lines` lines of `pitch` bytes from `pixels` on, which
// are framebuffer lines first to first + lines - 1.
struct FramebufferBand {
  const std::uint8_t* pixels;
  int pitch;
  int bytesPerPixel;  // 1: indexed through the palette; 2: RGB 5-6-5; 4: XRGB 8-8-8-8
  int first;
  int lines;
};

struct WindowBackend {
  // Opens the window; nullptr when no window can be opened (the switch then fails).
  void* (*open)(const WindowRequest* request);
  void (*close)(void* window);
  void (*setPalette)(void* window, const Rgb* colours, int count);
  // Converts the band into the window's picture; shown at the next present.
  void (*showLines)(void* window, const FramebufferBand* band);
  void (*present)(void* window);
  // Handles the window's pending events, each message through HandleWindowMessage; returns true
  // when the window needs its whole picture again (exposed, activated, switched form).
  bool (*handleEvents)(void* window);
};

// Starts the window thread for the screen and waits until its window is open; nullptr when no
// window could be opened (the thread has ended by then).
ScreenWindow* OpenScreenWindow(const WindowBackend* backend, GraphicsScreen* screen,
                               const WindowRequest* request);
// Stops the window thread, waits for it and closes the window.
void CloseScreenWindow(ScreenWindow* window);

// ScreenWindow: the desktop window of the open graphics screen, served by a thread of its own.
// The window itself is made by the platform's WindowBackend; every backend operation but wake
// runs on the window's thread.
//
// The thread's cycle: a turn (ServeWindowTurn), then a sleep in waitEvents until an event comes
// or a print wakes it. So the program's thread never waits for the display, and a waiting window
// costs nothing.
#pragma once

#include <cstdint>

#include "screen/mode_table.h"
#include "screen/window_messages.h"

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
  // Called without ScreenLock, from the screen's hand-over copy (which stays as it is until the
  // next turn): they convert the colours and lines into the window's picture.
  void (*setPalette)(void* window, const Rgb* colours, int count);
  void (*showLines)(void* window, const FramebufferBand* band);
  // Puts the lines shown since the last present on the display.
  void (*present)(void* window);
  // Handles the window's pending events, each message through DeliverWindowMessage; returns true
  // when the window needs its whole picture again (exposed, activated, switched form).
  bool (*handleEvents)(void* window);
  // Sleeps until the window has events or wake is called (at once when either came since the
  // last call). May be empty: the thread then looks again every 10 ms.
  void (*waitEvents)(void* window);
  // Ends the current or next waitEvents; called from any thread.
  void (*wake)(void* window);
};

// Starts the window thread for the screen and waits until its window is open; nullptr when no
// window could be opened (the thread has ended by then, or is left to itself after a lost
// display).
ScreenWindow* OpenScreenWindow(const WindowBackend* backend, GraphicsScreen* screen,
                               const WindowRequest* request);
// Stops the window thread, waits for it and closes the window.
void CloseScreenWindow(ScreenWindow* window);
// Asks the window thread for a turn soon; called with ScreenLock held when lines are
// marked. Many calls before the thread comes round make one wake-up.
void WakeScreenWindow(ScreenWindow* window);

// One turn of a window: with ScreenLock held, palette changes and the marked band of the
// framebuffer are copied into the screen's hand-over copy and the marks are cleared; then, without
// the lock, the backend converts and presents them and takes the window's events (each message
// through DeliverWindowMessage, which takes the lock for it). Returns true when the window asked
// for its whole picture again: every line is marked for the next turn by then. Runs where the
// backend's operations run.
bool ServeWindowTurn(const WindowBackend* backend, void* window, GraphicsScreen* screen);

// The backend's message handling: takes ScreenLock for the message.
WindowMessageResult DeliverWindowMessage(const WindowMessage& message, const KeyboardState& keys);

// True on a window's thread (where the backend's operations run).
bool OnWindowThread();
// For the backend on the window thread, after ReportDisplayLost (graphics_screen.h): the thread
// stops here for good, without returning into a library that would wait on the dead display or end
// the process. The program no longer waits for it.
[[noreturn]] void AbandonWindowThread();

// ScreenWindow: the window of a screen's open graphics screen. The window itself is made by the
// platform's WindowBackend; the screen layer serves it the way the platform's services say
// (WindowServing):
// - on a thread of its own (the desktop): every backend operation but wake runs there. The
//   thread's cycle is a turn (ServeWindowTurn), then a sleep in waitEvents until an event comes
//   or a print wakes it. So the program's thread never waits for the display, and a waiting
//   window costs nothing.
// - in turns (a page with one thread): the platform runs the host's serveTurn whenever the
//   program waits, and every backend operation runs in those turns, on the program's thread.
#pragma once

#include <cstdint>

#include "screen/mode_table.h"
#include "screen/window/screen_lock.h"
#include "screen/window/window_messages.h"

struct GraphicsScreen;
struct ScreenContext;
struct ScreenWindow;

// The display the windows live on has gone for good (the window's host reports it, from
// whichever thread noticed): from then on no window opens, the open one counts as closed by its
// close box (LeaveLostDisplay, graphics_screen.h), and the run goes on in the console.
void ReportDisplayLost(ScreenContext* context);
bool DisplayLost(const ScreenContext* context);

// What the screen layer hands a backend with each window: its ways back into the layer. Valid
// from open until the backend's close returns.
struct WindowHost {
  // Each of the window's messages through the screen's keyboard handling (takes the screen's
  // lock for it).
  WindowMessageResult (*deliverMessage)(WindowHost* host, const WindowMessage& message,
                                        const KeyboardState& keys);
  // The display the window lives on has gone for good (its server died or hung up on us); from
  // whichever thread noticed. From then on no window of the screen opens, the open one counts as
  // closed by its close box, and the screen goes on in the console.
  void (*reportDisplayLost)(WindowHost* host);
  // After reportDisplayLost, on the window's own thread: the thread stops here for good, without
  // returning into a library that would wait on the dead display or end the process; the program
  // no longer waits for it. On any other thread it returns at once.
  void (*leaveThread)(WindowHost* host);
  // For a window served in turns: its turn (ServeWindowTurn), which the platform runs whenever
  // the program waits. Nothing for a window with a thread of its own.
  void (*serveTurn)(WindowHost* host);
};

struct WindowRequest {
  const char* caption;
  int width, height;  // the framebuffer; the client area is width x height * lineRepeat
  int lineRepeat;
  bool fullScreen;
  bool fullScreenToggle;  // Alt+Enter and the maximise box may switch forms
  WindowHost* host;
  // What the screen shows, for a window that describes it (the page's label): the colours it
  // can show at once, its cell height and its text grid.
  int colours;
  int cellHeight, textColumns, textRows;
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
  // Called without the screen's lock, from the screen's hand-over copy (which stays as it is
  // until the next turn): they convert the colours and lines into the window's picture.
  void (*setPalette)(void* window, const Rgb* colours, int count);
  void (*showLines)(void* window, const FramebufferBand* band);
  // Puts the lines shown since the last present on the display.
  void (*present)(void* window);
  // Handles the window's pending events, each message through the host's deliverMessage;
  // returns true when the window needs its whole picture again (exposed, activated, switched
  // form).
  bool (*handleEvents)(void* window);
  // Sleeps until the window has events or wake is called (at once when either came since the
  // last call). May be empty: the thread then looks again every 10 ms.
  void (*waitEvents)(void* window);
  // Ends the current or next waitEvents; called from any thread. A window whose stored keys
  // signal no wait leaves it nullptr: its key waits then look every 50 ms.
  void (*wake)(void* window);
  // Puts on the display a window that open made hidden, before the window's first turn. It runs
  // once the program has been told the window is open, so the program draws the first picture
  // while the display (and a window manager) map the window, and that picture is the first the
  // window shows. May be empty: open showed the window.
  void (*show)(void* window);
  // Closes the window, as close does, when the screen's next window opens right after it: the
  // window may stay on the display until that window has shown its first picture, so that a
  // window manager meets the new window first and the old one's end is off the way to it. The
  // next open, or a close, takes it away. May be empty: close is used.
  void (*closeForNext)(void* window);
};

// Makes what the screen's window needs that memory or the system can refuse: its records and,
// for a window on a thread of its own, the thread, which waits for OpenScreenWindow. A mode switch
// makes it before the old window goes, so a failure leaves the old screen as it was. Throws
// std::bad_alloc or std::system_error (and has then made nothing); nullptr when no window can
// open (no backend, or the display went).
ScreenWindow* PrepareScreenWindow(ScreenContext* context, const WindowBackend* backend,
                                  GraphicsScreen* screen);
// Gives up a prepared window that was not opened: its thread ends without a window.
void DropScreenWindow(ScreenWindow* prepared);
// Opens the prepared window, served as its platform says; for a thread of its own, hands the
// thread the request and waits until the window is open. nullptr when no window could be opened
// (the thread has ended by then, or is left to itself after a lost display); what the opening met
// for want of memory or a resource is thrown again here, after the thread has ended. Either way
// the prepared records are gone.
ScreenWindow* OpenScreenWindow(ScreenWindow* prepared, const WindowRequest* request);
// Stops the window's thread (if it has one), waits for it and closes the window. nextFollows:
// the screen's next window is opened right after (a switch between two graphics modes).
void CloseScreenWindow(ScreenWindow* window, bool nextFollows);
// Asks for a turn of the window soon; called with the screen's lock held when lines are marked.
// Many calls before the thread comes round make one wake-up.
void WakeScreenWindow(ScreenWindow* window);

// One turn of a window: with the screen's lock held, palette changes and the marked band of the
// framebuffer are copied into the screen's hand-over copy and the marks are cleared; then, without
// the lock, the backend converts and presents them and takes the window's events (each message
// through the host's deliverMessage, which takes the lock for it). Returns true when the window
// asked for its whole picture again: every line is marked for the next turn by then. Runs where
// the backend's operations run, taking that thread's side of the lock.
bool ServeWindowTurn(ScreenContext* context, const WindowBackend* backend, void* window,
                     GraphicsScreen* screen, LockSide side);

// The keyboard handling of a message, with the screen's lock held for it.
WindowMessageResult DeliverWindowMessage(ScreenContext* context, const WindowMessage& message,
                                         const KeyboardState& keys, LockSide side);

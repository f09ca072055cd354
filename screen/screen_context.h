// ScreenContext: everything of the screen layer that changes, for one screen. Every operation of
// the layer takes it first; the layer keeps no other state but one (its mode table, palettes and
// key tables are constant data): the pixel path the drawing takes, the processor's, chosen once
// for the process (pixel_path.h), which only tests and benchmarks switch. Contexts are independent:
// several may be used side by side, each by one thread at a time (the window thread of its graphics
// screen aside, which takes the window's side of the context's lock).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "glyphs/glyph_table.h"
#include "screen/console_screen.h"
#include "screen/keys/key_buffer.h"
#include "screen/screen_layer.h"
#include "screen/window/screen_lock.h"

struct GraphicsScreen;

struct ScreenContext {
  const PlatformServices* platform;
  const ScreenOperations* graphicsOperations = nullptr;  // nullptr while the console is current
  TextView textView;

  // The lock between the program's thread and the window's thread (screen_lock.h): it guards
  // the framebuffer, the changed-line marks, the palette and the window's key ring.
  ScreenLock lock;

  struct EndHandlers {
    static constexpr int Capacity = 8;
    void (*handlers[Capacity])(ScreenContext*) = {};
    int count = 0;
    std::mutex lock;
  } endHandlers;

  struct Console {
    bool accessed = false;
    bool pendingLineFeed = false;
    ConsoleWindow window{};    // the visible window as last read
    bool windowKnown = false;  // the device told it: false for an output that is no console
  } console;

  struct Graphics {
    GraphicsScreen* open = nullptr;  // changed with the context's lock held
    bool endHandlerRegistered = false;
    char title[128] = {};  // the window caption, filled at the first switch
    // The display the windows live on has gone: no window opens, the open one counts as closed.
    std::atomic<bool> displayLost{false};
  } graphics;

  // The three glyph tables (GlyphCellHeights order), the built-in glyphs until others are
  // installed. Their storage never moves.
  struct Glyphs {
    std::uint8_t rows8x8[256 * 8];
    std::uint8_t rows8x14[256 * 14];
    std::uint8_t rows8x16[256 * 16];
    GlyphTable tables[GlyphCellHeightCount];
  } glyphs;

  struct Keys {
    ConsoleKeyBuffer console{};
    KeyBuffer<WindowKeySlots> window{};  // guarded by the context's lock
    // The key behind each code of the window's ring, slot for slot.
    struct WindowKey {
      int scanCode;
      std::uint32_t modifiers;
    } windowKeys[WindowKeySlots]{};
    // A wait sleeps until the count of key signals moves on.
    std::mutex signalLock;
    std::condition_variable signalled;
    std::uint64_t signals = 0;
  } keys;

  struct KeyWait {
    bool closeHandlerRegistered = false;
    std::int32_t altKeypadAccumulator = 0;
    // Once the console is gone (its input ended, or it was closed), no key can come from it:
    // every console wait ends at once instead of waiting for ever.
    std::atomic<bool> consoleClosed{false};
    std::atomic<bool> wakeRequested{false};  // set by WakeKeyWaits, taken by the wait it ends
    // The screen is being closed from another thread: every wait ends at once, this one and any
    // after it, and the close waits for the call to return.
    std::atomic<bool> closing{false};
    std::atomic<bool> interruptsAsKeys{false};  // Ctrl+C stores InterruptRequestKey
  } keyWait;
};

// A context on the services (which must outlive it), with the built-in glyphs in its tables and
// the console current; nullptr without services or memory.
ScreenContext* NewScreenContext(const PlatformServices* services);
// Runs the context's end handlers (the graphics screen closes, the console's close handler goes),
// sends what the console gathered, and frees it. nullptr is ignored.
void FreeScreenContext(ScreenContext* screen);

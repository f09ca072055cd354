#include "screen/keys/key_wait.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "screen/console_screen.h"
#include "screen/graphics_screen.h"
#include "screen/keys/key_buffer.h"
#include "screen/keys/translate_key.h"
#include "screen/screen_context.h"
#include "screen/window/screen_window.h"

namespace {

constexpr int kPollMs = 50;
// An endless input (a pipe that never runs dry) must still let the wait test its flag.
constexpr int kMaxEventsPerDrain = ConsoleKeySlots;

bool TakeWakeRequest(ScreenContext* screen) {
  return screen->keyWait.wakeRequested.exchange(false);
}

bool Closing(const ScreenContext* screen) {
  return screen->keyWait.closing.load(std::memory_order_acquire);
}

void RemoveConsoleCloseHandler(ScreenContext* screen) {
  Platform(screen).setConsoleCloseHandler(screen, nullptr);
}

bool IsAltOnly(std::uint32_t modifiers) {
  return (modifiers & AltModifiers) && !(modifiers & (CtrlModifiers | ShiftModifier));
}

bool IsKeypadDigit(int virtualKey) {
  return virtualKey >= VirtualKeyNumpad0 && virtualKey <= VirtualKeyNumpad0 + 9;
}

void StoreComposedCharacter(ScreenContext* screen) {
  std::int32_t& accumulator = screen->keyWait.altKeypadAccumulator;
  const int character = accumulator & 0xFF;
  accumulator = 0;
  ConsoleKeyEvent made{true, 1, character, 0, 0, 0};
  StoreConsoleKeyCode(screen, character, made);
}

void HandleConsoleKeyEvent(ScreenContext* screen, const ConsoleKeyEvent& event) {
  std::int32_t& accumulator = screen->keyWait.altKeypadAccumulator;
  const bool altOnly = IsAltOnly(event.modifiers);
  if (!event.keyDown) {
    if (!altOnly && accumulator != 0) StoreComposedCharacter(screen);
    return;
  }
  if (event.repeatCount == 0) return;
  const std::int32_t code =
      TranslateKey(screen, event.character, event.scanCode, event.virtualKey, event.modifiers);
  if (IsKeypadDigit(event.virtualKey) && altOnly) {
    accumulator = accumulator * 10 + (event.virtualKey - VirtualKeyNumpad0);
    if (code != NoKeyCode) StoreConsoleKeyCode(screen, code, event);
  } else if (code != NoKeyCode) {
    accumulator = 0;
    StoreConsoleKeyCode(screen, code, event);
  } else if (!altOnly && accumulator != 0) {
    StoreComposedCharacter(screen);
  }
}

void DrainConsoleInput(ScreenContext* screen) {
  ScreenContext::KeyWait& w = screen->keyWait;
  if (!w.closeHandlerRegistered) {
    // Taking the handler may need a thread the system refuses (it throws): the next wait tries
    // again.
    Platform(screen).setConsoleCloseHandler(screen, ConsoleCloseHandler);
    RegisterEndHandler(screen, RemoveConsoleCloseHandler);
    w.closeHandlerRegistered = true;
  }
  ConsoleDevice* console = Platform(screen).console;
  if (console == nullptr) {
    w.consoleClosed = true;
    return;
  }
  for (int i = 0; i < kMaxEventsPerDrain; ++i) {
    ConsoleKeyEvent event{};
    const int got = console->readKeyEvent(console, &event);
    if (got < 0) w.consoleClosed = true;
    if (got != 1) return;
    HandleConsoleKeyEvent(screen, event);
  }
}

}  // namespace

void WaitForKey(ScreenContext* screen) {
  FlushConsoleOutput(screen);
  CurrentScreen(screen).waitForKey(screen);
}

void ConsoleWaitForKey(ScreenContext* screen) {
  for (;;) {
    const std::uint64_t seen = KeySignalCount(screen);
    DrainConsoleInput(screen);
    // The flag is taken first, also when the console is gone, so no stale key outlives a wait.
    const bool registered = TakeConsoleKeyRegistered(screen);
    if (registered || screen->keyWait.consoleClosed || TakeWakeRequest(screen) || Closing(screen))
      return;
    // A platform that waits its own way comes back once input has come, and so does a console
    // device that can wait for its input (woken too by a code stored meanwhile, such as the
    // close request); the others are polled.
    ConsoleDevice* console = Platform(screen).console;
    if (KeySignalWaitHandedOver(screen))
      WaitForKeySignal(screen, seen, -1);
    else if (console && console->waitForInput)
      console->waitForInput(console, -1);
    else
      Platform(screen).sleepMs(kPollMs);
  }
}

void GraphicsWaitForKey(ScreenContext* screen) {
  // A window that signals every key it stores (one served by a thread of its own, or in the
  // turns of a platform's own signal wait) has a wake, and the wait sleeps until a key comes; a
  // window served in turns between the program's sleeps needs the poll.
  const WindowBackend* window = Platform(screen).window;
  const bool signalled = window && window->wake;
  for (;;) {
    // The count is read before the flag, so a key stored in between is not slept through.
    const std::uint64_t seen = KeySignalCount(screen);
    if (TakeWindowKeyRegistered(screen) || TakeWakeRequest(screen) || Closing(screen)) return;
    // A window whose display went counts as closed by its close box: the wait ends, and the
    // screens that follow come to the console.
    if (LeaveLostDisplay(screen)) return;
    if (signalled)
      WaitForKeySignal(screen, seen, -1);
    else
      Platform(screen).sleepMs(kPollMs);
  }
}

int ConsoleCloseHandler(ScreenContext* screen, ConsoleNotice notice) {
  if (notice == ConsoleNotice::Interrupt && screen->keyWait.interruptsAsKeys) {
    StoreConsoleKeyCode(screen, InterruptRequestKey,
                        ConsoleKeyEvent{true, 1, 3, 0, 0, LeftCtrlModifier});
    return 1;
  }
  if (notice != ConsoleNotice::Close) return 0;  // interrupts keep their default action
  const ConsoleKeyEvent altF4{true, 1, 0, ScanCodeF4, VirtualKeyF4, LeftAltModifier};
  StoreConsoleKeyCode(screen, CloseRequestKey, altF4);
  screen->keyWait.consoleClosed = true;
  return 1;
}

namespace {

KeyEventKind KindOf(std::int32_t code) {
  if (code == CloseRequestKey) return KeyEventKind::Close;
  if (code == InterruptRequestKey) return KeyEventKind::Interrupt;
  return KeyEventKind::Key;
}

// The oldest code of a ring, which then forgets it; the flag stays set while codes remain.
template <int Capacity>
bool TakeOldest(KeyBuffer<Capacity>* ring, std::int32_t* code, int* slot) {
  if (ring->head == ring->tail) return false;
  *slot = ring->head;
  *code = ring->codes[ring->head];
  ring->head = (ring->head + 1) % Capacity;
  if (ring->head == ring->tail) ring->keyRegistered = 0;
  return true;
}

bool TakeConsoleEvent(ScreenContext* screen, KeyEvent* event) {
  ConsoleKeyBuffer& consoleKeys = screen->keys.console;
  std::lock_guard<std::mutex> hold(consoleKeys.lock);
  std::int32_t code = 0;
  int slot = 0;
  if (!TakeOldest(&consoleKeys.ring, &code, &slot)) return false;
  const ConsoleKeyEvent& from = consoleKeys.events[slot];
  *event = {KindOf(code), code, from.scanCode, from.modifiers};
  return true;
}

bool TakeWindowEvent(ScreenContext* screen, KeyEvent* event) {
  std::lock_guard<ScreenLock> hold(screen->lock);
  std::int32_t code = 0;
  int slot = 0;
  if (!TakeOldest(&screen->keys.window, &code, &slot)) return false;
  const auto& key = screen->keys.windowKeys[slot];
  *event = {KindOf(code), code, key.scanCode, key.modifiers};
  return true;
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline; negative for no deadline.
int MsLeft(int timeoutMs, Clock::time_point deadline) {
  if (timeoutMs < 0) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

KeyEvent WaitForKeyEvent(ScreenContext* screen, int timeoutMs) {
  FlushConsoleOutput(screen);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::uint64_t seen = KeySignalCount(screen);
    KeyEvent event{};
    if (GraphicsScreenOpen(screen)) {
      if (TakeWindowEvent(screen, &event)) return event;
      if (LeaveLostDisplay(screen)) return {KeyEventKind::DisplayLost, 0, 0, 0};
    } else {
      DrainConsoleInput(screen);
      if (TakeConsoleEvent(screen, &event)) return event;
      // A wake asked for still ends the wait when no key can come any more.
      if (screen->keyWait.consoleClosed)
        return {TakeWakeRequest(screen) ? KeyEventKind::Wake : KeyEventKind::NoInput, 0, 0, 0};
    }
    if (TakeWakeRequest(screen) || Closing(screen)) return {KeyEventKind::Wake, 0, 0, 0};
    const int left = MsLeft(timeoutMs, deadline);
    if (left == 0) return {KeyEventKind::None, 0, 0, 0};
    // The same sleeps as the waits above: on the window's signal, in the console device, or a
    // short poll where neither can wait.
    ConsoleDevice* console = Platform(screen).console;
    const WindowBackend* window = Platform(screen).window;
    const int step = left < 0 || left > kPollMs ? kPollMs : left;
    if (KeySignalWaitHandedOver(screen))
      WaitForKeySignal(screen, seen, left);
    else if (GraphicsScreenOpen(screen) && window && window->wake)
      WaitForKeySignal(screen, seen, left);
    else if (!GraphicsScreenOpen(screen) && console && console->waitForInput)
      console->waitForInput(console, left);
    else
      Platform(screen).sleepMs(step);
  }
}

void WakeKeyWaits(ScreenContext* screen) {
  screen->keyWait.wakeRequested = true;
  SignalKeyWaiters(screen);
  ConsoleDevice* console = Platform(screen).console;
  if (console && console->wakeInputWait) console->wakeInputWait(console);
}

void DropStoredKeys(ScreenContext* screen) {
  if (GraphicsScreenOpen(screen)) {
    std::lock_guard<ScreenLock> hold(screen->lock);
    KeyBuffer<WindowKeySlots>& windowKeys = screen->keys.window;
    windowKeys.head = windowKeys.tail;
    windowKeys.keyRegistered = 0;
    return;
  }
  ConsoleKeyBuffer& consoleKeys = screen->keys.console;
  std::lock_guard<std::mutex> hold(consoleKeys.lock);
  consoleKeys.ring.head = consoleKeys.ring.tail;
  consoleKeys.ring.keyRegistered = 0;
}

bool KeysStored(ScreenContext* screen) {
  if (GraphicsScreenOpen(screen)) {
    std::lock_guard<ScreenLock> hold(screen->lock);
    return screen->keys.window.head != screen->keys.window.tail;
  }
  ConsoleKeyBuffer& consoleKeys = screen->keys.console;
  std::lock_guard<std::mutex> hold(consoleKeys.lock);
  return consoleKeys.ring.head != consoleKeys.ring.tail;
}

bool ConsoleInputEnded(const ScreenContext* screen) { return screen->keyWait.consoleClosed; }

void SetInterruptsAsKeys(ScreenContext* screen, bool asKeys) {
  screen->keyWait.interruptsAsKeys = asKeys;
}

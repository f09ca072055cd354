#include "screen/key_wait.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "screen/console_screen.h"
#include "screen/graphics_screen.h"
#include "screen/key_buffer.h"
#include "screen/screen_layer.h"
#include "screen/screen_lock.h"
#include "screen/screen_window.h"
#include "screen/translate_key.h"

namespace {

constexpr int kPollMs = 50;
// An endless input (a pipe that never runs dry) must still let the wait test its flag.
constexpr int kMaxEventsPerDrain = ConsoleKeySlots;

bool closeHandlerRegistered = false;
std::int32_t altKeypadAccumulator = 0;
// Once the console is gone (its input ended, or it was closed), no key can come from it: every
// console wait ends at once instead of waiting for ever.
std::atomic<bool> consoleClosed{false};
// Set by WakeKeyWaits, taken by the wait it ends.
std::atomic<bool> wakeRequested{false};
std::atomic<bool> interruptsAsKeys{false};

bool TakeWakeRequest() { return wakeRequested.exchange(false); }

void RemoveConsoleCloseHandler() { Platform().setConsoleCloseHandler(nullptr); }

bool IsAltOnly(std::uint32_t modifiers) {
  return (modifiers & AltModifiers) && !(modifiers & (CtrlModifiers | ShiftModifier));
}

bool IsKeypadDigit(int virtualKey) {
  return virtualKey >= VirtualKeyNumpad0 && virtualKey <= VirtualKeyNumpad0 + 9;
}

void StoreComposedCharacter() {
  const int character = altKeypadAccumulator & 0xFF;
  altKeypadAccumulator = 0;
  ConsoleKeyEvent made{true, 1, character, 0, 0, 0};
  StoreConsoleKeyCode(character, made);
}

void HandleConsoleKeyEvent(const ConsoleKeyEvent& event) {
  const bool altOnly = IsAltOnly(event.modifiers);
  if (!event.keyDown) {
    if (!altOnly && altKeypadAccumulator != 0) StoreComposedCharacter();
    return;
  }
  if (event.repeatCount == 0) return;
  const std::int32_t code =
      TranslateKey(event.character, event.scanCode, event.virtualKey, event.modifiers);
  if (IsKeypadDigit(event.virtualKey) && altOnly) {
    altKeypadAccumulator = altKeypadAccumulator * 10 + (event.virtualKey - VirtualKeyNumpad0);
    if (code != NoKeyCode) StoreConsoleKeyCode(code, event);
  } else if (code != NoKeyCode) {
    altKeypadAccumulator = 0;
    StoreConsoleKeyCode(code, event);
  } else if (!altOnly && altKeypadAccumulator != 0) {
    StoreComposedCharacter();
  }
}

void DrainConsoleInput() {
  if (!closeHandlerRegistered) {
    closeHandlerRegistered = true;
    Platform().setConsoleCloseHandler(ConsoleCloseHandler);
    RegisterEndHandler(RemoveConsoleCloseHandler);
  }
  ConsoleDevice* console = Platform().console;
  if (console == nullptr) {
    consoleClosed = true;
    return;
  }
  for (int i = 0; i < kMaxEventsPerDrain; ++i) {
    ConsoleKeyEvent event{};
    const int got = console->readKeyEvent(console, &event);
    if (got < 0) consoleClosed = true;
    if (got != 1) return;
    HandleConsoleKeyEvent(event);
  }
}

}  // namespace

void WaitForKey() {
  FlushConsoleOutput();
  CurrentScreen().waitForKey();
}

void ConsoleWaitForKey() {
  for (;;) {
    const std::uint64_t seen = KeySignalCount();
    DrainConsoleInput();
    // The flag is taken first, also when the console is gone, so no stale key outlives a wait.
    const bool registered = TakeConsoleKeyRegistered();
    if (registered || consoleClosed || TakeWakeRequest()) return;
    // A platform that waits its own way comes back once input has come, and so does a console
    // device that can wait for its input (woken too by a code stored meanwhile, such as the
    // close request); the others are polled.
    ConsoleDevice* console = Platform().console;
    if (KeySignalWaitHandedOver())
      WaitForKeySignal(seen, -1);
    else if (console && console->waitForInput)
      console->waitForInput(console, -1);
    else
      Platform().sleepMs(kPollMs);
  }
}

void GraphicsWaitForKey() {
  // A window that signals every key it stores (one served by a thread of its own, or in the
  // turns of a platform's own signal wait, SetKeySignalWait) has a wake, and the wait sleeps
  // until a key comes; a window served in turns between the program's sleeps needs the poll.
  const WindowBackend* window = Platform().window;
  const bool signalled = window && window->wake;
  for (;;) {
    // The count is read before the flag, so a key stored in between is not slept through.
    const std::uint64_t seen = KeySignalCount();
    if (TakeWindowKeyRegistered() || TakeWakeRequest()) return;
    // A window whose display went counts as closed by its close box: the wait ends, and the
    // screens that follow come to the console.
    if (LeaveLostDisplay()) return;
    if (signalled)
      WaitForKeySignal(seen, -1);
    else
      Platform().sleepMs(kPollMs);
  }
}

int ConsoleCloseHandler(int kind) {
  if (kind == 0 && interruptsAsKeys) {
    StoreConsoleKeyCode(InterruptRequestKey, ConsoleKeyEvent{true, 1, 3, 0, 0, LeftCtrlModifier});
    return 1;
  }
  if (kind != 2 && kind != 5 && kind != 6) return 0;  // interrupts keep their default action
  const ConsoleKeyEvent altF4{true, 1, 0, ScanCodeF4, VirtualKeyF4, LeftAltModifier};
  StoreConsoleKeyCode(CloseRequestKey, altF4);
  consoleClosed = true;
  return 1;
}

void EndProgram(std::int32_t exitCode) {
  RunEndHandlers();
  Platform().exitProcess(exitCode);
  std::abort();  // an exit that came back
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

bool TakeConsoleEvent(KeyEvent* event) {
  std::lock_guard<std::mutex> hold(consoleKeys.lock);
  std::int32_t code = 0;
  int slot = 0;
  if (!TakeOldest(&consoleKeys.ring, &code, &slot)) return false;
  const ConsoleKeyEvent& from = consoleKeys.events[slot];
  *event = {KindOf(code), code, from.scanCode, from.modifiers};
  return true;
}

bool TakeWindowEvent(KeyEvent* event) {
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  std::int32_t code = 0;
  int slot = 0;
  if (!TakeOldest(&windowKeys, &code, &slot)) return false;
  // The window's ring keeps codes only: a key that types nothing carries its scan code.
  *event = {KindOf(code), code, code > 255 ? (code - 255) / 256 : 0, 0};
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

KeyEvent WaitForKeyEvent(int timeoutMs) {
  FlushConsoleOutput();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::uint64_t seen = KeySignalCount();
    KeyEvent event{};
    if (GraphicsScreenOpen()) {
      if (TakeWindowEvent(&event)) return event;
      if (LeaveLostDisplay()) return {KeyEventKind::DisplayLost, 0, 0, 0};
    } else {
      DrainConsoleInput();
      if (TakeConsoleEvent(&event)) return event;
      if (consoleClosed) return {KeyEventKind::NoInput, 0, 0, 0};
    }
    if (TakeWakeRequest()) return {KeyEventKind::Wake, 0, 0, 0};
    const int left = MsLeft(timeoutMs, deadline);
    if (left == 0) return {KeyEventKind::None, 0, 0, 0};
    // The same sleeps as the waits above: on the window's signal, in the console device, or a
    // short poll where neither can wait.
    ConsoleDevice* console = Platform().console;
    const WindowBackend* window = Platform().window;
    const int step = left < 0 || left > kPollMs ? kPollMs : left;
    if (KeySignalWaitHandedOver())
      WaitForKeySignal(seen, left);
    else if (GraphicsScreenOpen() && window && window->wake)
      WaitForKeySignal(seen, left);
    else if (!GraphicsScreenOpen() && console && console->waitForInput)
      console->waitForInput(console, left);
    else
      Platform().sleepMs(step);
  }
}

void WakeKeyWaits() {
  wakeRequested = true;
  SignalKeyWaiters();
  ConsoleDevice* console = Platform().console;
  if (console && console->wakeInputWait) console->wakeInputWait(console);
}

void DropStoredKeys() {
  if (GraphicsScreenOpen()) {
    std::lock_guard<std::recursive_mutex> hold(ScreenLock);
    windowKeys.head = windowKeys.tail;
    windowKeys.keyRegistered = 0;
    return;
  }
  std::lock_guard<std::mutex> hold(consoleKeys.lock);
  consoleKeys.ring.head = consoleKeys.ring.tail;
  consoleKeys.ring.keyRegistered = 0;
}

bool KeysStored() {
  if (GraphicsScreenOpen()) {
    std::lock_guard<std::recursive_mutex> hold(ScreenLock);
    return windowKeys.head != windowKeys.tail;
  }
  std::lock_guard<std::mutex> hold(consoleKeys.lock);
  return consoleKeys.ring.head != consoleKeys.ring.tail;
}

bool ConsoleInputEnded() { return consoleClosed; }

void SetInterruptsAsKeys(bool asKeys) { interruptsAsKeys = asKeys; }

void ResetKeyWait() {
  wakeRequested = false;
  interruptsAsKeys = false;
  closeHandlerRegistered = false;
  altKeypadAccumulator = 0;
  consoleClosed = false;
  ResetKeyBuffers();
}

/*
 * Puts key codes into a screen's console or window ring and wakes the threads waiting for them. A
 * store sets the ring's keyRegistered flag before it raises the signal count. A waiter reads the
 * count, tests the flag, then sleeps only while the count is unchanged, so a store in between is
 * not missed.
 */
#include "screen/keys/key_buffer.h"

#include <chrono>

#include "screen/screen_context.h"

std::uint64_t KeySignalCount(ScreenContext* screen) {
  std::lock_guard<std::mutex> hold(screen->keys.signalLock);
  return screen->keys.signals;
}

void SignalKeyWaiters(ScreenContext* screen) {
  {
    std::lock_guard<std::mutex> hold(screen->keys.signalLock);
    ++screen->keys.signals;
  }
  screen->keys.signalled.notify_all();
}

bool KeySignalWaitHandedOver(const ScreenContext* screen) {
  return Platform(screen).waitForKeySignal != nullptr;
}

void WaitForKeySignal(ScreenContext* screen, std::uint64_t seen, int timeoutMs) {
  if (auto wait = Platform(screen).waitForKeySignal) return wait(screen, seen, timeoutMs);
  ScreenContext::Keys& k = screen->keys;
  std::unique_lock<std::mutex> hold(k.signalLock);
  // If seen is 7 and a store has already made the count 8, the predicate holds at once and nothing
  // sleeps.
  if (timeoutMs < 0)
    k.signalled.wait(hold, [&] { return k.signals != seen; });
  else
    k.signalled.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                         [&] { return k.signals != seen; });
}

void StoreConsoleKeyCode(ScreenContext* screen, std::int32_t code, const ConsoleKeyEvent& event) {
  ConsoleKeyBuffer& keys = screen->keys.console;
  std::lock_guard<std::mutex> hold(keys.lock);
  // The returned slot pairs the event with its code. The ring's lock stays held while signalLock
  // is taken, so code holding signalLock must not take a ring lock.
  keys.events[StoreKeyCode(&keys.ring, code)] = event;
  SignalKeyWaiters(screen);
  // The console's wait sleeps in its device, which a code stored by another thread (the close
  // notification) must wake as well.
  ConsoleDevice* console = Platform(screen).console;
  if (console && console->wakeInputWait) console->wakeInputWait(console);
}

bool TakeConsoleKeyRegistered(ScreenContext* screen) {
  ConsoleKeyBuffer& keys = screen->keys.console;
  std::lock_guard<std::mutex> hold(keys.lock);
  const bool registered = keys.ring.keyRegistered != 0;
  // Only the flag is cleared: three codes stored beforehand give one true, and stay in the ring.
  keys.ring.keyRegistered = 0;
  return registered;
}

void StoreWindowKeyCode(ScreenContext* screen, std::int32_t code, int scanCode,
                        std::uint32_t modifiers) {
  screen->keys.windowKeys[StoreKeyCode(&screen->keys.window, code)] = {scanCode, modifiers};
  SignalKeyWaiters(screen);
}

bool TakeWindowKeyRegistered(ScreenContext* screen) {
  // Storing callers hold this same lock, so no key slips between test and clear.
  std::lock_guard<ScreenLock> hold(screen->lock);
  const bool registered = screen->keys.window.keyRegistered != 0;
  screen->keys.window.keyRegistered = 0;
  return registered;
}

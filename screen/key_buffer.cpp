/*
 * Holds the console's and the window's key rings and the signal count that ends a wait for a key.
 * A store puts the code in its ring first and raises the count after; a waiter reads the count,
 * looks at its ring, then sleeps only while the count is unchanged, so a key stored in between is
 * not missed.
 */
#include "screen/key_buffer.h"

#include <chrono>

#include "screen/screen_layer.h"
#include "screen/screen_lock.h"

ConsoleKeyBuffer consoleKeys{};
KeyBuffer<WindowKeySlots> windowKeys{};

namespace {
std::mutex signalLock;
std::condition_variable signalled;
std::uint64_t signals = 0;
void (*platformWait)(std::uint64_t seen, int timeoutMs) = nullptr;
}  // namespace

std::uint64_t KeySignalCount() {
  std::lock_guard<std::mutex> hold(signalLock);
  return signals;
}

void SignalKeyWaiters() {
  {
    std::lock_guard<std::mutex> hold(signalLock);
    ++signals;
  }
  signalled.notify_all();
}

void SetKeySignalWait(void (*wait)(std::uint64_t seen, int timeoutMs)) { platformWait = wait; }

bool KeySignalWaitHandedOver() { return platformWait != nullptr; }

void WaitForKeySignal(std::uint64_t seen, int timeoutMs) {
  if (platformWait) return platformWait(seen, timeoutMs);
  std::unique_lock<std::mutex> hold(signalLock);
  // With seen at 7 and one signal since, signals is 8 and the test passes before any sleep.
  if (timeoutMs < 0)
    signalled.wait(hold, [seen] { return signals != seen; });
  else
    signalled.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                       [seen] { return signals != seen; });
}

void StoreConsoleKeyCode(std::int32_t code, const ConsoleKeyEvent& event) {
  std::lock_guard<std::mutex> hold(consoleKeys.lock);
  // The returned slot pairs the event with its code, both written under one lock.
  consoleKeys.events[StoreKeyCode(&consoleKeys.ring, code)] = event;
  SignalKeyWaiters();
  // The console's wait sleeps in its device, which a code stored by another thread (the close
  // notification) must wake as well.
  ConsoleDevice* console = Platform().console;
  // The ring's lock is still held here and is not recursive, so this call must not store or take a
  // console key itself.
  if (console && console->wakeInputWait) console->wakeInputWait(console);
}

bool TakeConsoleKeyRegistered() {
  std::lock_guard<std::mutex> hold(consoleKeys.lock);
  const bool registered = consoleKeys.ring.keyRegistered != 0;
  consoleKeys.ring.keyRegistered = 0;
  return registered;
}

void StoreWindowKeyCode(std::int32_t code) {
  StoreKeyCode(&windowKeys, code);
  SignalKeyWaiters();
}

bool TakeWindowKeyRegistered() {
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  const bool registered = windowKeys.keyRegistered != 0;
  windowKeys.keyRegistered = 0;
  return registered;
}

void ResetKeyBuffers() {
  {
    std::lock_guard<std::mutex> hold(consoleKeys.lock);
    // The events stay: with head equal to tail none is reachable.
    consoleKeys.ring = {};
  }
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  windowKeys = {};
}

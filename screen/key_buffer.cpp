#include "screen/key_buffer.h"

#include "screen/screen_lock.h"

ConsoleKeyBuffer consoleKeys{};
KeyBuffer<WindowKeySlots> windowKeys{};

void StoreConsoleKeyCode(std::int32_t code, const ConsoleKeyEvent& event) {
  std::lock_guard<std::mutex> hold(consoleKeys.lock);
  consoleKeys.events[StoreKeyCode(&consoleKeys.ring, code)] = event;
}

bool TakeConsoleKeyRegistered() {
  std::lock_guard<std::mutex> hold(consoleKeys.lock);
  const bool registered = consoleKeys.ring.keyRegistered != 0;
  consoleKeys.ring.keyRegistered = 0;
  return registered;
}

void StoreWindowKeyCode(std::int32_t code) { StoreKeyCode(&windowKeys, code); }

bool TakeWindowKeyRegistered() {
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  const bool registered = windowKeys.keyRegistered != 0;
  windowKeys.keyRegistered = 0;
  return registered;
}

void ResetKeyBuffers() {
  {
    std::lock_guard<std::mutex> hold(consoleKeys.lock);
    consoleKeys.ring = {};
  }
  std::lock_guard<std::recursive_mutex> hold(ScreenLock);
  windowKeys = {};
}

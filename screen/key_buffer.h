// The two key rings: the console's and the window's. Both live from program start to the end and
// are never emptied; a wait only tests and clears keyRegistered.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "screen/console_screen.h"

inline constexpr int ConsoleKeySlots = 512;
inline constexpr int WindowKeySlots = 16;

template <int Capacity>
struct KeyBuffer {
  std::int32_t codes[Capacity];
  std::int32_t head;           // the oldest stored code
  std::int32_t tail;           // the slot the next code goes into
  std::int32_t keyRegistered;  // 1 once a code is stored; tested and cleared by the wait
};

// Stores the code; a full ring drops its oldest code first, so it keeps Capacity - 1 codes.
// Returns the slot the code went into.
template <int Capacity>
int StoreKeyCode(KeyBuffer<Capacity>* buffer, std::int32_t code) {
  const int slot = buffer->tail;
  buffer->codes[slot] = code;
  const int next = (slot + 1) % Capacity;
  if (next == buffer->head) buffer->head = (next + 1) % Capacity;
  buffer->tail = next;
  buffer->keyRegistered = 1;
  return slot;
}

// The console's ring also keeps the event behind each code. Its lock serialises the platform's
// notification thread with the program's thread.
struct ConsoleKeyBuffer {
  KeyBuffer<ConsoleKeySlots> ring;
  ConsoleKeyEvent events[ConsoleKeySlots];
  std::mutex lock;
};
extern ConsoleKeyBuffer consoleKeys;
// The window's ring, guarded by ScreenLock.
extern KeyBuffer<WindowKeySlots> windowKeys;

// Takes the console ring's lock itself.
void StoreConsoleKeyCode(std::int32_t code, const ConsoleKeyEvent& event);
bool TakeConsoleKeyRegistered();
// The caller holds ScreenLock (the window's thread does while it handles messages).
void StoreWindowKeyCode(std::int32_t code);
// Takes ScreenLock for the test of the flag only.
bool TakeWindowKeyRegistered();

// A wait sleeps until the count of key signals moves on: every stored code signals, and so does
// anything else that ends a wait (a lost display).
std::uint64_t KeySignalCount();
void SignalKeyWaiters();
// Sleeps until the count differs from `seen`, or timeoutMs have passed (negative: no limit).
void WaitForKeySignal(std::uint64_t seen, int timeoutMs);
// A platform whose one thread runs the program, its windows and its input (a web page) cannot
// sleep on the signal: nothing else would ever raise it. It hands over a wait of its own, which
// keeps serving the windows while it lasts and returns once the count has moved, the time is up,
// or console input has come for the console's wait to read; nullptr takes it back.
void SetKeySignalWait(void (*wait)(std::uint64_t seen, int timeoutMs));
bool KeySignalWaitHandedOver();

// Both rings empty again, as at program start (for tests).
void ResetKeyBuffers();

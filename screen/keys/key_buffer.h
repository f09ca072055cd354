// The two key rings of a screen: the console's and the window's. Both live as long as their
// screen and are never emptied; a wait only tests and clears keyRegistered.
#pragma once

#include <cstdint>
#include <mutex>

#include "screen/console_screen.h"

struct ScreenContext;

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

// Takes the console ring's lock itself.
void StoreConsoleKeyCode(ScreenContext* screen, std::int32_t code, const ConsoleKeyEvent& event);
bool TakeConsoleKeyRegistered(ScreenContext* screen);
// The caller holds the screen's lock (the window's thread does while it handles messages).
void StoreWindowKeyCode(ScreenContext* screen, std::int32_t code, int scanCode = 0,
                        std::uint32_t modifiers = 0);
// Takes the screen's lock for the test of the flag only.
bool TakeWindowKeyRegistered(ScreenContext* screen);

// A wait sleeps until the count of key signals moves on: every stored code signals, and so does
// anything else that ends a wait (a lost display). Any thread may signal.
std::uint64_t KeySignalCount(ScreenContext* screen);
void SignalKeyWaiters(ScreenContext* screen);
// Sleeps until the count differs from `seen`, or timeoutMs have passed (negative: no limit); in
// the platform's own wait where it has one (PlatformServices::waitForKeySignal).
void WaitForKeySignal(ScreenContext* screen, std::uint64_t seen, int timeoutMs);
bool KeySignalWaitHandedOver(const ScreenContext* screen);

// A console device whose input is a script of key events, and platform services that record
// sleeps, the console close handler and the exit, for tests of the key wait.
#pragma once

#include <deque>
#include <functional>

#include "screen/console_screen.h"

struct FakeConsole {
  ConsoleDevice device;
  std::deque<ConsoleKeyEvent> events;  // read in order; then readKeyEvent gives `whenEmpty`
  int whenEmpty = 0;                   // 0 nothing yet, -1 the input has ended
  bool endless = false;                // when empty, a key for ever (a pipe that never ends)
  int reads = 0;
  int sleeps = 0;
  int lastSleepMs = 0;
  std::function<void(FakeConsole&)> onSleep;  // what happens while the wait sleeps
  int (*closeHandler)(int) = nullptr;
  int closeHandlerSets = 0;
  int exitCode = -1;

  FakeConsole();
};

// Thrown by the fake exitProcess, which must not return.
struct ProcessExit {
  int code;
};

// Installs services over the fake console (and the real key-to-character map), routes the
// screen operations to the console, and forgets the waits' state.
void UseFakeConsole(FakeConsole* console);

ConsoleKeyEvent KeyDown(int character, int scanCode = 0, int virtualKey = 0,
                        std::uint32_t modifiers = 0);

// A console device whose input is a script of key events, platform services that record sleeps,
// the console close handler and the exit, and a screen on them, for tests of the key wait.
#pragma once

#include <deque>
#include <functional>

#include "screen/console_screen.h"
#include "screen/screen_layer.h"
#include "support/owned_screen.h"

struct FakeConsole {
  ConsoleDevice device;
  std::deque<ConsoleKeyEvent> events;  // read in order; then readKeyEvent gives `whenEmpty`
  int whenEmpty = 0;                   // 0 nothing yet, -1 the input has ended
  bool endless = false;                // when empty, a key for ever (a pipe that never ends)
  int reads = 0;
  int sleeps = 0;
  int lastSleepMs = 0;
  std::function<void(FakeConsole&)> onSleep;  // what happens while the wait sleeps
  ConsoleNoticeHandler closeHandler = nullptr;
  ScreenContext* closeHandlerScreen = nullptr;
  int closeHandlerSets = 0;
  // Over this console, with the real key-to-character map; a test may change them.
  PlatformServices services;
  OwnedScreen screen;  // the console current

  // The services' sleeps, close handler and exit report to the console made last.
  FakeConsole();
  ScreenContext* Screen() { return screen.get(); }
};

ConsoleKeyEvent KeyDown(int character, int scanCode = 0, int virtualKey = 0,
                        std::uint32_t modifiers = 0);

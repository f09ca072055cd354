// The headless back end's memory console (platform/headless/memory_console.h, the only one) with
// platform services over it that count its beeps, for tests of the console screen's own cases.
#pragma once

#include "platform/headless/memory_console.h"
#include "screen/screen_layer.h"
#include "support/owned_screen.h"

struct TestConsole : MemoryConsole {
  int beeps = 0;
  PlatformServices services;  // over this console; beeps are counted in it

  TestConsole(int columns, int bufferRows, int windowRows);
};

// A screen on the console's services; the console counts its beeps from then on.
OwnedScreen UseMemoryConsole(TestConsole* console);

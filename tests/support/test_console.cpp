/*
 * Gives a MemoryConsole a services table of its own, with beeps counted through this file's
 * pointer, which UseMemoryConsole sets before making the screen.
 */
#include "support/test_console.h"

#include <cstdlib>

namespace {

TestConsole* current = nullptr;

void Beep(int, int) {
  if (current) current->beeps++;
}
void Sleep(int) {}
int NoPath(char*, int) { return 0; }
int NoChar(int) { return 0; }
void NoHandler(ScreenContext*, ConsoleNoticeHandler) {}

}  // namespace

// The base constructor runs first, so device is already filled in.
TestConsole::TestConsole(int columns, int bufferRows, int windowRows)
    : MemoryConsole(columns, bufferRows, windowRows), services{&device, nullptr, Beep,     Sleep,
                                                               NoPath,  NoChar,  NoHandler} {
  attribute = 0x1E;  // not the default, so that a test sees the cells take it
}

OwnedScreen UseMemoryConsole(TestConsole* console) {
  current = console;
  return NewOwnedScreen(&console->services);
}

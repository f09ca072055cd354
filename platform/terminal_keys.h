// Keys typed at the terminal: bytes and escape sequences turned into console key events.
#pragma once

struct ConsoleKeyEvent;

// One key event without waiting: 1 read, 0 none yet, -1 the input has ended.
int ReadTerminalKeyEvent(ConsoleKeyEvent* event);

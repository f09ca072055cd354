// Keys typed at the terminal: bytes and escape sequences turned into console key events.
#pragma once

#include <cstdint>

#include "screen/console_screen.h"

// Parses the key at the front of the bytes, as a terminal sends them. Returns the number of bytes
// it takes: 0 for none, and while they start a sequence that more bytes may still complete
// (unless noMoreBytes says none will come, when everything given is taken as what it is). *isKey is
// false for bytes that are no key press (a cursor position report that came late).
int ParseTerminalKey(const std::uint8_t* bytes, int length, bool noMoreBytes,
                     ConsoleKeyEvent* event, bool* isKey);

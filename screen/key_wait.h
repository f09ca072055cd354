// The key wait and the orderly end of the program.
#pragma once

#include <cstdint>

// Holds the caller until a key press (or a close request) has been registered on the current
// screen, and clears that registration.
void WaitForKey();
// The two screens' own waits, installed with their other operations.
void ConsoleWaitForKey();
void GraphicsWaitForKey();

// The platform's console notifications: 0 Ctrl+C, 1 Ctrl+Break, 2 close, 5 log-off, 6 shut-down.
// Returns 1 (handled) for the close kinds, 0 for the others, which keep their default action.
int ConsoleCloseHandler(int kind);

// Runs the end handlers, the most recently registered first, and ends the process.
[[noreturn]] void EndProgram(std::int32_t exitCode);

// Forgets the waits' state (first drain, Alt-keypad accumulator, closed console) and empties
// both key rings, as at program start (for tests).
void ResetKeyWait();

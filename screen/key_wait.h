// The key wait and the orderly end of the program.
#pragma once

#include <cstdint>

// Holds the caller until a key press (or a close request) has been registered on the current
// screen, and clears that registration.
void WaitForKey();
// The two screens' own waits, installed with their other operations.
void ConsoleWaitForKey();
void GraphicsWaitForKey();

// Runs the end handlers, the most recently registered first, and ends the process.
[[noreturn]] void EndProgram(std::int32_t exitCode);

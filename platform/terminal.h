// The terminal on standard input and output, below the console device.
#pragma once

#include <cstdint>

// Bytes typed at the terminal (or read from a redirected standard input), the keys typed ahead
// during the cursor position query first. Waits at most timeoutMs (0: not at all). Returns the
// number of bytes stored, 0 when none came, -1 once the input has ended.
int TerminalReadInput(std::uint8_t* buffer, int size, int timeoutMs);

// True when standard input is a terminal (its keys come as bytes and escape sequences).
bool TerminalInputIsTerminal();

// Console notifications: SIGHUP is the console's close (kind 2). The handler runs on a thread
// of its own; nullptr takes it away, after which a hang-up ends the program.
void SetTerminalCloseHandler(int (*handler)(int kind));

// What the console device has sent to the terminal so far: bytes and write system calls.
struct TerminalOutputCounts {
  long long bytes;
  long long writeCalls;
};
TerminalOutputCounts TerminalOutputCounted();

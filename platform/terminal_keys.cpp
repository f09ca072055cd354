// Placeholder until the terminal's key parser lands: each byte is a key.
#include "platform/terminal_keys.h"

#include "platform/terminal.h"
#include "screen/console_screen.h"

int ReadTerminalKeyEvent(ConsoleKeyEvent* event) {
  std::uint8_t byte;
  const int n = TerminalReadInput(&byte, 1, 0);
  if (n <= 0) return n;
  *event = ConsoleKeyEvent{true, 1, byte, 0, 0, 0};
  return 1;
}

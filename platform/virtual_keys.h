// The keyboard as the platform lays it out: a US keyboard's keys by virtual key and by the ASCII
// character they type, shared by the terminal's and the window's keyboards (read from PcKeys).
#pragma once

#include <cstdint>

// The key's unshifted character ('A'-'Z' for the letter keys, digits, US punctuation, and the
// control characters of Enter, Tab, Backspace and Esc); 0 for a key without one.
int VirtualKeyToChar(int virtualKey);

// The key that types an ASCII character (32-126) on a US keyboard.
struct KeyPosition {
  int scanCode;  // 0 for a character no key types
  int virtualKey;
  bool shifted;  // typed with Shift
};
KeyPosition KeyOfCharacter(int character);

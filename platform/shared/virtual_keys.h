// The keyboard as the platform lays it out: a US keyboard's keys by virtual key and by the ASCII
// character they type, shared by the terminal's and the windows' keyboards (read from PcKeys),
// and what a key press in a window (the desktop's or the page's) gives before the layout has
// its say.
#pragma once

#include <cstdint>

#include "screen/keys/pc_keys.h"
#include "screen/window/window_messages.h"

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

// A key pressed or released in a window: the PC key at the place the platform names, as the
// editing key it carries for a keypad key with Num Lock off or Shift held.
struct KeyPress {
  const PcKey* key;  // null for a key the PC has not
  int scanCode;
  int virtualKey;
  bool extended;  // a key of the extended keyboard: grey keys, keypad Enter and slash, right Ctrl
};
KeyPress KeyPressOf(const PcKey* key, bool numLock, bool shift);

// The character a key press types where the key and the modifiers decide it: the control
// characters of Enter, Tab, Backspace and Esc (LF and DEL with Ctrl), nothing with Ctrl+Alt, with
// Ctrl the control character of the key's unshifted character (a letter, [ \ ] or space; none
// for the others), the keypad's digits and signs. -1 where the layout's character decides.
int KeyPressCharacter(const KeyPress& press, bool ctrl, bool alt, int unshifted);

// The key message of a press or a release; Alt without Ctrl, and F10, make it a system key.
WindowMessage KeyMessageOf(const KeyPress& press, bool down, bool alt, bool ctrl, int character);

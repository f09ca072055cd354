// The graphics window's messages as its thread hands them to the keyboard handling. The platform
// turns its own window events into these; the handling runs on the window's thread with the
// screen's lock held.
#pragma once

#include <cstdint>

struct ScreenContext;

enum class WindowMessageKind {
  KeyDown,
  KeyUp,
  SystemKeyDown,  // a key pressed while Alt is held without Ctrl, and F10
  SystemKeyUp,
  Character,  // a typed character
  Close,      // the close box, or Close in the window menu
};

struct WindowMessage {
  WindowMessageKind kind;
  int virtualKey;  // the key's virtual-key code (the PC's numbering: 0x70 F1, 0x12 Alt, ...)
  int scanCode;    // the key's PC scan code
  bool extended;   // a key of the extended keyboard (PcKey::extended, ExtendedKeyModifier)
  bool altDown;    // the message's Alt bit
  int repeatCount;
  // Key messages: the character the key gives with the keyboard's current state, 0 if none or a
  // dead key. Character messages: the typed character's code page 866 code (0-255).
  int character;
};

// Which modifier keys are down at the time of the message.
struct KeyboardState {
  bool shift;
  bool control, leftControl, rightControl;
  bool alt, leftAlt, rightAlt;
};

enum class WindowMessageResult {
  Handled,           // ends here
  Default,           // goes on to the platform's default handling
  ToggleFullScreen,  // Alt+Enter: switch between window and full screen
};

WindowMessageResult HandleWindowMessage(ScreenContext* screen, const WindowMessage& message,
                                        const KeyboardState& keys);

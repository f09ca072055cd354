// The graphics window's keyboard on Windows: the window procedure's key, character and close
// messages turned into the messages of the screen's keyboard handling.
#pragma once

#include <windows.h>

#include "screen/window/window_messages.h"

// What one window's keyboard remembers between messages: the first half of a character that
// came as two UTF-16 units.
struct GdiKeyState {
  wchar_t highSurrogate = 0;
};

// The message a window message gives; false for one that is no key, character or close request.
bool GdiWindowMessage(GdiKeyState* state, UINT message, WPARAM wParam, LPARAM lParam,
                      WindowMessage* out);
// Which modifier keys are down, from the thread's keyboard state.
KeyboardState GdiKeyboardState();

// The graphics window's keyboard on SDL: SDL events turned into the window's messages.
#pragma once

#include "platform/sdl_window/sdl.h"
#include "screen/window/window_messages.h"

// What one window's keyboard remembers between events: whether the last key was a system key,
// whose text gives no characters, and when the last close request came.
struct SdlKeyState {
  bool lastKeyWasSystemKey = false;
  Uint32 lastWindowCloseTicks = 0;
  bool windowCloseSeen = false;
};

// The messages one SDL event gives (none, or a key message followed by the character message it
// types, or the characters of a text input); returns how many were stored into out (at most
// max). Called on the window's thread, with the window's own key state.
int SdlEventToWindowMessages(SdlKeyState* state, const SDL_Event& event, WindowMessage* out,
                             int max);
// Which modifier keys are down now.
KeyboardState SdlKeyboardState();
// The modifier keys of an SDL modifier state.
KeyboardState KeyboardStateOf(Uint16 mod);

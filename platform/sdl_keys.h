// The graphics window's keyboard on SDL: SDL events turned into the window's messages.
#pragma once

#include <SDL.h>

#include "screen/window_messages.h"

// The messages one SDL event gives (none, or a key message followed by the character message it
// types); returns how many were stored into out (at most max).
int SdlEventToWindowMessages(const SDL_Event& event, WindowMessage* out, int max);
// Which modifier keys are down now.
KeyboardState SdlKeyboardState();

// Placeholder until the window's keyboard lands: a key-down gives a character, the close box a
// close message.
#include "platform/sdl_keys.h"

int SdlEventToWindowMessages(const SDL_Event& event, WindowMessage* out, int max) {
  if (max < 1) return 0;
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    out[0] = WindowMessage{WindowMessageKind::Close, 0, 0, false, false, 1, 0};
    return 1;
  }
  if (event.type == SDL_KEYDOWN) {
    out[0] = WindowMessage{WindowMessageKind::Character, 0, 0, false, false, 1, ' '};
    return 1;
  }
  return 0;
}

KeyboardState SdlKeyboardState() { return KeyboardState{}; }

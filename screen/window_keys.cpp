// Placeholder until the window's keyboard handling lands.
#include "screen/window_messages.h"

WindowMessageResult HandleWindowMessage(const WindowMessage& message, const KeyboardState&) {
  return message.kind == WindowMessageKind::Close ? WindowMessageResult::Handled
                                                  : WindowMessageResult::Default;
}

// The window's keyboard: runs on the window's thread, with the screen's lock held, for each
// message.
#include "screen/keys/key_buffer.h"
#include "screen/keys/translate_key.h"
#include "screen/window/window_messages.h"

namespace {

std::uint32_t ModifiersOf(const WindowMessage& message, const KeyboardState& keys) {
  std::uint32_t modifiers = 0;
  if (keys.shift) modifiers |= ShiftModifier;
  if (keys.control || keys.leftControl) modifiers |= LeftCtrlModifier;
  if (keys.rightControl) modifiers |= RightCtrlModifier;
  if (keys.alt || keys.leftAlt) modifiers |= LeftAltModifier;
  if (keys.rightAlt) modifiers |= RightAltModifier;
  if (message.extended) modifiers |= ExtendedKeyModifier;
  return modifiers;
}

// A repeat count past the ring's size would only push out what it has just stored.
int StoredRepeats(int repeatCount) {
  return repeatCount < WindowKeySlots ? repeatCount : WindowKeySlots;
}

WindowMessageResult HandleKeyMessage(ScreenContext* screen, const WindowMessage& message,
                                     const KeyboardState& keys) {
  const std::uint32_t modifiers = ModifiersOf(message, keys);
  const std::int32_t code =
      TranslateKey(screen, message.character, message.scanCode, message.virtualKey, modifiers);
  // Character codes come with the character message; here only the keys without one.
  if (message.kind == WindowMessageKind::KeyDown && code > 255)
    for (int i = 0; i < StoredRepeats(message.repeatCount); ++i)
      StoreWindowKeyCode(screen, code, message.scanCode, modifiers);
  // F10 and Alt would open the window menu, Alt+F4 would close the window.
  if (message.virtualKey == VirtualKeyF10 || message.virtualKey == VirtualKeyAlt ||
      code == CloseRequestKey)
    return WindowMessageResult::Handled;
  return WindowMessageResult::Default;
}

}  // namespace

WindowMessageResult HandleWindowMessage(ScreenContext* screen, const WindowMessage& message,
                                        const KeyboardState& keys) {
  switch (message.kind) {
    case WindowMessageKind::SystemKeyDown:
      if (message.virtualKey == VirtualKeyEnter && message.altDown)
        return WindowMessageResult::ToggleFullScreen;
      return HandleKeyMessage(screen, message, keys);
    case WindowMessageKind::KeyDown:
    case WindowMessageKind::KeyUp:
      return HandleKeyMessage(screen, message, keys);
    case WindowMessageKind::Character:
      if (message.character >= 0 && message.character <= 255)
        for (int i = 0; i < StoredRepeats(message.repeatCount); ++i)
          StoreWindowKeyCode(screen, message.character, message.scanCode,
                             ModifiersOf(message, keys));
      return WindowMessageResult::Handled;
    case WindowMessageKind::Close:
      // The close box acts as a key; the window stays and the program goes on.
      StoreWindowKeyCode(screen, CloseRequestKey);
      return WindowMessageResult::Handled;
    case WindowMessageKind::SystemKeyUp:
      break;
  }
  return WindowMessageResult::Default;
}

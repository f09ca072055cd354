/*
 * Looks keys up in the PC key table to turn virtual keys, ASCII characters and window key presses
 * into one another. The KeyPress that KeyPressOf builds feeds both KeyPressCharacter and
 * KeyMessageOf, the first giving the character that the second carries. Nothing is remembered
 * between calls, so modifier states come in as arguments.
 */
#include "platform/shared/virtual_keys.h"

#include "screen/keys/translate_key.h"

int VirtualKeyToChar(int virtualKey) {
  const PcKey* key = PcKeyOfVirtualKey(virtualKey);
  if (key == nullptr) return 0;
  const int c = key->character;
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;  // a letter key's name is its capital
}

KeyPosition KeyOfCharacter(int c) {
  const PcKey* key = c >= ' ' && c < 127 ? PcKeyTyping(c) : nullptr;
  if (key == nullptr) return {0, 0, false};
  // The table holds the unshifted character, so a mismatch means Shift: 'A' lands on the key
  // holding 'a'.
  return {key->scanCode, key->virtualKey, key->character != c};
}

KeyPress KeyPressOf(const PcKey* key, bool numLock, bool shift) {
  if (key == nullptr) return {nullptr, 0, 0, false};
  // Shift overrides Num Lock when it is on, but does not bring the digits back when it is off.
  const bool editing = key->virtualKeyWithoutNumLock != 0 && (!numLock || shift);
  return {key, key->scanCode, editing ? key->virtualKeyWithoutNumLock : key->virtualKey,
          key->extended};
}

int KeyPressCharacter(const KeyPress& press, bool ctrl, bool alt, int unshifted) {
  const PcKey* key = press.key;
  // Tested before Ctrl+Alt, so these keys keep a character even with both held.
  if (key != nullptr && key->character != 0 && key->character < ' ') {
    // A key of a control character; with Ctrl it gives its Ctrl code where that is a character.
    const int withCtrl = key->codes[CtrlColumn];
    return ctrl && withCtrl != 0 && withCtrl <= 255 ? withCtrl : key->character;
  }
  if (ctrl && alt) return 0;
  if (ctrl) {
    const int c = unshifted >= 'A' && unshifted <= 'Z' ? unshifted + ('a' - 'A') : unshifted;
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    // '[' is 0x5B, giving 0x1B.
    if (c == '[' || c == '\\' || c == ']') return c - 0x40;
    return c == ' ' ? ' ' : 0;
  }
  // The keypad's digits (with Num Lock) and signs, whatever the Shift state.
  if (press.virtualKey >= VirtualKeyNumpad0 && press.virtualKey <= VirtualKeyDivide)
    return VirtualKeyToChar(press.virtualKey);
  // Unlike 0, which means no character.
  return -1;
}

WindowMessage KeyMessageOf(const KeyPress& press, bool down, bool alt, bool ctrl, int character) {
  // Ctrl+Alt+letter stays an ordinary key, while F10 is a system key even with Ctrl.
  const bool system = (alt && !ctrl) || press.virtualKey == VirtualKeyF10 ||
                      (press.virtualKey == VirtualKeyAlt && !ctrl);
  WindowMessage message;
  message.kind = down ? (system ? WindowMessageKind::SystemKeyDown : WindowMessageKind::KeyDown)
                      : (system ? WindowMessageKind::SystemKeyUp : WindowMessageKind::KeyUp);
  message.virtualKey = press.virtualKey;
  message.scanCode = press.scanCode;
  message.extended = press.extended;
  message.altDown = alt;
  message.repeatCount = 1;
  message.character = character;
  return message;
}

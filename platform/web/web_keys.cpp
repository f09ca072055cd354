#include "platform/web/web_keys.h"

#include <cstring>

#include "glyphs/code_page_866.h"
#include "platform/virtual_keys.h"
#include "platform/web/web_platform.h"
#include "screen/pc_keys.h"
#include "screen/translate_key.h"

namespace {

struct PageKey {
  int scanCode;
  int virtualKey;
  bool extended;  // a key of the extended keyboard: grey keys, keypad Enter and slash, right Ctrl
  const PcKey* key;  // null for a key the PC has not
};

// The PC key at the event's place (the browser names places, whatever the layout); with Num
// Lock off (or Shift held) the keypad's digits and point are the editing keys they carry.
PageKey KeyOfEvent(const PageKeyEvent& e) {
  const PcKey* key = PcKeyOfCode(e.code);
  if (key == nullptr) return {0, 0, false, nullptr};
  const bool numLock = e.numLock && !e.shift;
  const int virtualKey = key->virtualKeyWithoutNumLock != 0 && !numLock
                             ? key->virtualKeyWithoutNumLock
                             : key->virtualKey;
  return {key->scanCode, virtualKey, key->extended, key};
}

bool Control(const PageKeyEvent& e) { return e.leftControl || e.rightControl; }
bool Alt(const PageKeyEvent& e) { return e.leftAlt || e.rightAlt; }

// The character the key types, as the window's keyboard sees it: the control characters of
// Enter, Tab, Backspace, Esc and Ctrl+letter, else what the page reported in code page 866; 0
// for a key without one.
int CharacterOfKey(const PageKeyEvent& e, const PageKey& key) {
  const bool ctrl = Control(e), alt = Alt(e);
  if (key.key != nullptr && key.key->character != 0 && key.key->character < ' ') {
    // A key of a control character; with Ctrl it gives its Ctrl code where that is a character.
    const int withCtrl = key.key->codes[CtrlColumn];
    return ctrl && withCtrl != 0 && withCtrl <= 255 ? withCtrl : key.key->character;
  }
  if (ctrl && alt) return 0;
  const int c = e.typed;
  if (ctrl) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
    if (c == '[') return 27;
    if (c == '\\') return 28;
    if (c == ']') return 29;
    if (c == ' ') return ' ';
    return 0;
  }
  // The keypad's digits (with Num Lock) and signs, whatever the Shift state.
  if (key.virtualKey >= VirtualKeyNumpad0 && key.virtualKey <= VirtualKeyDivide)
    return VirtualKeyToChar(key.virtualKey);
  if (c < ' ' || c == 127) return 0;  // the page reports no control characters as typed text
  const int code = CodePage866Code(static_cast<char32_t>(c));
  return code > 0 ? code : '?';
}

WindowMessage CharacterMessage(int character) {
  return WindowMessage{WindowMessageKind::Character, 0, 0, false, false, 1, character};
}

}  // namespace

bool NextPageKeyEvent(PageKeyEvent* event) {
  int fields[10] = {};
  char code[sizeof event->code] = {};
  if (!glifoza_next_key(fields, code, sizeof code)) return false;
  event->down = fields[0] != 0;
  event->repeat = fields[1] != 0;
  event->typed = fields[2];
  std::memcpy(event->code, code, sizeof code);
  event->code[sizeof code - 1] = '\0';
  event->shift = fields[3] != 0;
  event->leftControl = fields[4] != 0;
  event->rightControl = fields[5] != 0;
  event->leftAlt = fields[6] != 0;
  event->rightAlt = fields[7] != 0;
  event->capsLock = fields[8] != 0;
  event->numLock = fields[9] != 0;
  return true;
}

int WindowMessagesOf(const PageKeyEvent& e, WindowMessage* out, int max) {
  if (max < 1) return 0;
  const PageKey key = KeyOfEvent(e);
  const bool alt = Alt(e), ctrl = Control(e);
  const bool system = (alt && !ctrl) || key.virtualKey == VirtualKeyF10 ||
                      (key.virtualKey == VirtualKeyAlt && !ctrl);
  WindowMessage message;
  message.kind = e.down ? (system ? WindowMessageKind::SystemKeyDown : WindowMessageKind::KeyDown)
                        : (system ? WindowMessageKind::SystemKeyUp : WindowMessageKind::KeyUp);
  message.virtualKey = key.virtualKey;
  message.scanCode = key.scanCode;
  message.extendedKey = key.extended;
  message.altDown = alt;
  message.repeatCount = 1;
  message.character = CharacterOfKey(e, key);
  int count = 0;
  out[count++] = message;
  // A key press that types something is followed by its character, unless it is a system key.
  if (e.down && !system && message.character != 0 && count < max)
    out[count++] = CharacterMessage(message.character);
  return count;
}

KeyboardState KeyboardStateOf(const PageKeyEvent& e) {
  KeyboardState keys{};
  keys.shift = e.shift;
  keys.leftControl = e.leftControl;
  keys.rightControl = e.rightControl;
  keys.control = Control(e);
  keys.leftAlt = e.leftAlt;
  keys.rightAlt = e.rightAlt;
  keys.alt = Alt(e);
  return keys;
}

ConsoleKeyEvent ConsoleKeyEventOf(const PageKeyEvent& e) {
  const PageKey key = KeyOfEvent(e);
  std::uint32_t modifiers = 0;
  if (e.rightAlt) modifiers |= RightAltModifier;
  if (e.leftAlt) modifiers |= LeftAltModifier;
  if (e.rightControl) modifiers |= RightCtrlModifier;
  if (e.leftControl) modifiers |= LeftCtrlModifier;
  if (e.shift) modifiers |= ShiftModifier;
  if (key.extended) modifiers |= EnhancedKeyModifier;
  return ConsoleKeyEvent{e.down,         1,        CharacterOfKey(e, key), key.scanCode,
                         key.virtualKey, modifiers};
}

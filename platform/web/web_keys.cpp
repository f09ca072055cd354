#include "platform/web/web_keys.h"

#include <cstring>

#include "glyphs/code_page_866.h"
#include "platform/shared/virtual_keys.h"
#include "platform/web/web_platform.h"
#include "screen/keys/pc_keys.h"
#include "screen/keys/translate_key.h"

namespace {

// The PC key at the event's place (the browser names places, whatever the layout).
KeyPress KeyOfEvent(const PageKeyEvent& e) {
  return KeyPressOf(PcKeyOfCode(e.code), e.numLock, e.shift);
}

bool Control(const PageKeyEvent& e) { return e.leftControl || e.rightControl; }
bool Alt(const PageKeyEvent& e) { return e.leftAlt || e.rightAlt; }

// The character the key types, as the window's keyboard sees it: the control characters of
// Enter, Tab, Backspace, Esc and Ctrl+letter, else what the page reported in code page 866; 0
// for a key without one.
int CharacterOfKey(const PageKeyEvent& e, const KeyPress& key) {
  const int decided = KeyPressCharacter(key, Control(e), Alt(e), e.typed);
  if (decided >= 0) return decided;
  const int c = e.typed;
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
  const KeyPress key = KeyOfEvent(e);
  const WindowMessage message =
      KeyMessageOf(key, e.down, Alt(e), Control(e), CharacterOfKey(e, key));
  const bool system = message.kind == WindowMessageKind::SystemKeyDown;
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
  const KeyPress key = KeyOfEvent(e);
  std::uint32_t modifiers = 0;
  if (e.rightAlt) modifiers |= RightAltModifier;
  if (e.leftAlt) modifiers |= LeftAltModifier;
  if (e.rightControl) modifiers |= RightCtrlModifier;
  if (e.leftControl) modifiers |= LeftCtrlModifier;
  if (e.shift) modifiers |= ShiftModifier;
  if (key.extended) modifiers |= ExtendedKeyModifier;
  return ConsoleKeyEvent{e.down,         1,        CharacterOfKey(e, key), key.scanCode,
                         key.virtualKey, modifiers};
}

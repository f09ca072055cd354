#include "platform/web/web_keys.h"

#include <cstring>

#include "glyphs/code_page_866.h"
#include "platform/virtual_keys.h"
#include "platform/web/web_platform.h"
#include "screen/translate_key.h"

namespace {

struct PcKey {
  int scanCode;
  int virtualKey;
  bool extended;  // a key of the extended keyboard: grey keys, keypad Enter and slash, right Ctrl
};

// The PC keys of the browser's key places other than the letters, digits and F1-F12.
struct PlaceKey {
  const char* code;
  PcKey key;
};
constexpr PlaceKey kPlaceKeys[] = {
    {"Escape", {ScanCodeEscape, VirtualKeyEscape, false}},
    {"Minus", {12, VirtualKeyOemMinus, false}},
    {"Equal", {13, VirtualKeyOemPlus, false}},
    {"Backspace", {ScanCodeBackspace, VirtualKeyBackspace, false}},
    {"Tab", {ScanCodeTab, VirtualKeyTab, false}},
    {"BracketLeft", {26, VirtualKeyOem4, false}},
    {"BracketRight", {27, VirtualKeyOem6, false}},
    {"Enter", {ScanCodeEnter, VirtualKeyEnter, false}},
    {"ControlLeft", {29, VirtualKeyControl, false}},
    {"Semicolon", {39, VirtualKeyOem1, false}},
    {"Quote", {40, VirtualKeyOem7, false}},
    {"Backquote", {41, VirtualKeyOem3, false}},
    {"ShiftLeft", {42, VirtualKeyShift, false}},
    {"Backslash", {43, VirtualKeyOem5, false}},
    {"Comma", {51, VirtualKeyOemComma, false}},
    {"Period", {52, VirtualKeyOemPeriod, false}},
    {"Slash", {53, VirtualKeyOem2, false}},
    {"ShiftRight", {54, VirtualKeyShift, false}},
    {"NumpadMultiply", {55, VirtualKeyMultiply, false}},
    {"AltLeft", {56, VirtualKeyAlt, false}},
    {"Space", {ScanCodeSpace, VirtualKeySpace, false}},
    {"CapsLock", {58, VirtualKeyCapsLock, false}},
    {"NumLock", {69, VirtualKeyNumLock, false}},
    {"ScrollLock", {70, VirtualKeyScrollLock, false}},
    {"Numpad7", {71, VirtualKeyNumpad0 + 7, false}},
    {"Numpad8", {72, VirtualKeyNumpad0 + 8, false}},
    {"Numpad9", {73, VirtualKeyNumpad0 + 9, false}},
    {"NumpadSubtract", {74, VirtualKeySubtract, false}},
    {"Numpad4", {75, VirtualKeyNumpad0 + 4, false}},
    {"Numpad5", {76, VirtualKeyNumpad0 + 5, false}},
    {"Numpad6", {77, VirtualKeyNumpad0 + 6, false}},
    {"NumpadAdd", {78, VirtualKeyAdd, false}},
    {"Numpad1", {79, VirtualKeyNumpad0 + 1, false}},
    {"Numpad2", {80, VirtualKeyNumpad0 + 2, false}},
    {"Numpad3", {81, VirtualKeyNumpad0 + 3, false}},
    {"Numpad0", {82, VirtualKeyNumpad0, false}},
    {"NumpadDecimal", {83, VirtualKeyDecimal, false}},
    {"IntlBackslash", {86, VirtualKeyOem102, false}},
    {"Pause", {69, VirtualKeyPause, false}},
    {"NumpadEnter", {ScanCodeEnter, VirtualKeyEnter, true}},
    {"ControlRight", {29, VirtualKeyControl, true}},
    {"NumpadDivide", {53, VirtualKeyDivide, true}},
    {"PrintScreen", {55, VirtualKeyPrintScreen, true}},
    {"AltRight", {56, VirtualKeyAlt, true}},
    {"Home", {71, VirtualKeyHome, true}},
    {"ArrowUp", {72, VirtualKeyUp, true}},
    {"PageUp", {73, VirtualKeyPageUp, true}},
    {"ArrowLeft", {75, VirtualKeyLeft, true}},
    {"ArrowRight", {77, VirtualKeyRight, true}},
    {"End", {79, VirtualKeyEnd, true}},
    {"ArrowDown", {80, VirtualKeyDown, true}},
    {"PageDown", {81, VirtualKeyPageDown, true}},
    {"Insert", {82, VirtualKeyInsert, true}},
    {"Delete", {83, VirtualKeyDelete, true}},
    {"MetaLeft", {91, VirtualKeyLeftWindows, true}},
    {"MetaRight", {92, VirtualKeyRightWindows, true}},
    {"ContextMenu", {93, VirtualKeyApplications, true}},
};

// A number of one or two digits that ends the text, or -1.
int NumberAfter(const char* code, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (std::strncmp(code, prefix, n) != 0) return -1;
  const char* digits = code + n;
  const size_t length = std::strlen(digits);
  if (length < 1 || length > 2) return -1;
  int value = 0;
  for (size_t i = 0; i < length; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return -1;
    value = value * 10 + (digits[i] - '0');
  }
  return value;
}

// The PC key at a place of the keyboard (the browser names places, whatever the layout).
PcKey PcKeyOf(const char* code) {
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') {
    const KeyPosition key = KeyOfCharacter(code[3] - 'A' + 'a');
    return {key.scanCode, key.virtualKey, false};
  }
  const int digit = NumberAfter(code, "Digit");
  if (digit >= 0 && digit <= 9) return {digit == 0 ? 11 : 1 + digit, '0' + digit, false};
  const int f = NumberAfter(code, "F");
  if (f >= 1 && f <= 10) return {ScanCodeF1 + f - 1, VirtualKeyF1 + f - 1, false};
  if (f == 11 || f == 12) return {f == 11 ? ScanCodeF11 : ScanCodeF12, VirtualKeyF1 + f - 1, false};
  for (const PlaceKey& place : kPlaceKeys)
    if (std::strcmp(place.code, code) == 0) return place.key;
  return {0, 0, false};
}

// With Num Lock off (or Shift held) the keypad's digits and point are the editing keys they carry.
PcKey KeypadWithoutNumLock(PcKey key) {
  static constexpr int kEditingKeys[10] = {
      VirtualKeyInsert, VirtualKeyEnd,   VirtualKeyDown, VirtualKeyPageDown, VirtualKeyLeft,
      VirtualKeyClear,  VirtualKeyRight, VirtualKeyHome, VirtualKeyUp,       VirtualKeyPageUp};
  if (key.virtualKey >= VirtualKeyNumpad0 && key.virtualKey <= VirtualKeyNumpad0 + 9)
    key.virtualKey = kEditingKeys[key.virtualKey - VirtualKeyNumpad0];
  else if (key.virtualKey == VirtualKeyDecimal)
    key.virtualKey = VirtualKeyDelete;
  return key;
}

bool IsKeypadDigitOrPoint(int virtualKey) {
  return (virtualKey >= VirtualKeyNumpad0 && virtualKey <= VirtualKeyNumpad0 + 9) ||
         virtualKey == VirtualKeyDecimal;
}

PcKey KeyOfEvent(const PageKeyEvent& e) {
  PcKey key = PcKeyOf(e.code);
  if (IsKeypadDigitOrPoint(key.virtualKey) && (!e.numLock || e.shift))
    key = KeypadWithoutNumLock(key);
  return key;
}

bool Control(const PageKeyEvent& e) { return e.leftControl || e.rightControl; }
bool Alt(const PageKeyEvent& e) { return e.leftAlt || e.rightAlt; }

// The character the key types, as the window's keyboard sees it: the control characters of
// Enter, Tab, Backspace, Esc and Ctrl+letter, else what the page reported in code page 866; 0
// for a key without one.
int CharacterOfKey(const PageKeyEvent& e, const PcKey& key) {
  const bool ctrl = Control(e), alt = Alt(e);
  switch (key.virtualKey) {
    case VirtualKeyEnter:
      return ctrl ? 10 : 13;
    case VirtualKeyTab:
      return 9;
    case VirtualKeyBackspace:
      return ctrl ? 127 : 8;
    case VirtualKeyEscape:
      return 27;
    default:
      break;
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
  if (c <= 0) return 0;
  if (c < 32 || c == 127) return 0;  // the page reports no control characters as typed text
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
  const PcKey key = KeyOfEvent(e);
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
  const PcKey key = KeyOfEvent(e);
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

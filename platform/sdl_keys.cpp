/*
 * Turns SDL keyboard, text, close and quit events into the window messages of a PC keyboard. A key
 * event goes from its scancode to a PC key, is adjusted for Num Lock, and gets its character from
 * the layout's keycode and the modifiers; typed text comes separately, as UTF-8 decoded into code
 * page 866. The two paths meet in lastKeyWasSystemKey, which a key-down sets and the following
 * text event reads, so events must be passed in the order SDL gives them. The state kept between
 * events is in plain variables without a lock, so one thread at a time may convert events.
 */
#include "platform/sdl_keys.h"

#include "glyphs/code_page_866.h"
#include "platform/virtual_keys.h"
#include "screen/translate_key.h"

namespace {

struct PcKey {
  int scanCode;
  int virtualKey;
  bool extended;  // a key of the extended keyboard: grey keys, keypad Enter and slash, right Ctrl
};

// The PC key at an SDL scancode (SDL's scancodes are the keys' places, whatever the layout).
PcKey PcKeyOf(SDL_Scancode s) {
  // SDL numbers the letters alphabetically, while PC scan codes follow the keyboard's rows, so
  // each letter is looked up instead of computed.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
    const KeyPosition key = KeyOfCharacter('a' + (s - SDL_SCANCODE_A));
    return {key.scanCode, key.virtualKey, false};
  }
  // Digits run in step on both sides: the 5 key gives scan code 2 + 4 = 6 and virtual key '5'. SDL
  // places 0 after 9, so it has its own case below.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return {2 + (s - SDL_SCANCODE_1), '1' + (s - SDL_SCANCODE_1), false};
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10)
    return {ScanCodeF1 + (s - SDL_SCANCODE_F1), VirtualKeyF1 + (s - SDL_SCANCODE_F1), false};
  switch (s) {
    case SDL_SCANCODE_0:
      return {11, '0', false};
    case SDL_SCANCODE_ESCAPE:
      return {ScanCodeEscape, VirtualKeyEscape, false};
    case SDL_SCANCODE_MINUS:
      return {12, VirtualKeyOemMinus, false};
    case SDL_SCANCODE_EQUALS:
      return {13, VirtualKeyOemPlus, false};
    case SDL_SCANCODE_BACKSPACE:
      return {ScanCodeBackspace, VirtualKeyBackspace, false};
    case SDL_SCANCODE_TAB:
      return {ScanCodeTab, VirtualKeyTab, false};
    case SDL_SCANCODE_LEFTBRACKET:
      return {26, VirtualKeyOem4, false};
    case SDL_SCANCODE_RIGHTBRACKET:
      return {27, VirtualKeyOem6, false};
    case SDL_SCANCODE_RETURN:
      return {ScanCodeEnter, VirtualKeyEnter, false};
    case SDL_SCANCODE_LCTRL:
      return {29, VirtualKeyControl, false};
    case SDL_SCANCODE_SEMICOLON:
      return {39, VirtualKeyOem1, false};
    case SDL_SCANCODE_APOSTROPHE:
      return {40, VirtualKeyOem7, false};
    case SDL_SCANCODE_GRAVE:
      return {41, VirtualKeyOem3, false};
    case SDL_SCANCODE_LSHIFT:
      return {42, VirtualKeyShift, false};
    case SDL_SCANCODE_BACKSLASH:
      return {43, VirtualKeyOem5, false};
    case SDL_SCANCODE_NONUSHASH:
      return {43, VirtualKeyOem5, false};
    case SDL_SCANCODE_COMMA:
      return {51, VirtualKeyOemComma, false};
    case SDL_SCANCODE_PERIOD:
      return {52, VirtualKeyOemPeriod, false};
    case SDL_SCANCODE_SLASH:
      return {53, VirtualKeyOem2, false};
    case SDL_SCANCODE_RSHIFT:
      return {54, VirtualKeyShift, false};
    case SDL_SCANCODE_KP_MULTIPLY:
      return {55, VirtualKeyMultiply, false};
    case SDL_SCANCODE_LALT:
      return {56, VirtualKeyAlt, false};
    case SDL_SCANCODE_SPACE:
      return {ScanCodeSpace, VirtualKeySpace, false};
    case SDL_SCANCODE_CAPSLOCK:
      return {58, VirtualKeyCapsLock, false};
    // Num Lock and Pause share scan code 69 and are both not extended; the virtual key alone tells
    // them apart.
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return {69, VirtualKeyNumLock, false};
    case SDL_SCANCODE_SCROLLLOCK:
      return {70, VirtualKeyScrollLock, false};
    case SDL_SCANCODE_KP_7:
      return {71, VirtualKeyNumpad0 + 7, false};
    case SDL_SCANCODE_KP_8:
      return {72, VirtualKeyNumpad0 + 8, false};
    case SDL_SCANCODE_KP_9:
      return {73, VirtualKeyNumpad0 + 9, false};
    case SDL_SCANCODE_KP_MINUS:
      return {74, VirtualKeySubtract, false};
    case SDL_SCANCODE_KP_4:
      return {75, VirtualKeyNumpad0 + 4, false};
    case SDL_SCANCODE_KP_5:
      return {76, VirtualKeyNumpad0 + 5, false};
    case SDL_SCANCODE_KP_6:
      return {77, VirtualKeyNumpad0 + 6, false};
    case SDL_SCANCODE_KP_PLUS:
      return {78, VirtualKeyAdd, false};
    case SDL_SCANCODE_KP_1:
      return {79, VirtualKeyNumpad0 + 1, false};
    case SDL_SCANCODE_KP_2:
      return {80, VirtualKeyNumpad0 + 2, false};
    case SDL_SCANCODE_KP_3:
      return {81, VirtualKeyNumpad0 + 3, false};
    case SDL_SCANCODE_KP_0:
      return {82, VirtualKeyNumpad0, false};
    case SDL_SCANCODE_KP_PERIOD:
      return {83, VirtualKeyDecimal, false};
    case SDL_SCANCODE_NONUSBACKSLASH:
      return {86, VirtualKeyOem102, false};
    case SDL_SCANCODE_F11:
      return {ScanCodeF11, VirtualKeyF1 + 10, false};
    case SDL_SCANCODE_F12:
      return {ScanCodeF12, VirtualKeyF1 + 11, false};
    case SDL_SCANCODE_PAUSE:
      return {69, VirtualKeyPause, false};
    // From here on the keys are extended ones. Many repeat a scan code used above, such as Home
    // and keypad 7 with 71, so the extended flag must stay right for the two to be told apart.
    case SDL_SCANCODE_KP_ENTER:
      return {ScanCodeEnter, VirtualKeyEnter, true};
    case SDL_SCANCODE_RCTRL:
      return {29, VirtualKeyControl, true};
    case SDL_SCANCODE_KP_DIVIDE:
      return {53, VirtualKeyDivide, true};
    case SDL_SCANCODE_PRINTSCREEN:
      return {55, VirtualKeyPrintScreen, true};
    case SDL_SCANCODE_RALT:
      return {56, VirtualKeyAlt, true};
    case SDL_SCANCODE_HOME:
      return {71, VirtualKeyHome, true};
    case SDL_SCANCODE_UP:
      return {72, VirtualKeyUp, true};
    case SDL_SCANCODE_PAGEUP:
      return {73, VirtualKeyPageUp, true};
    case SDL_SCANCODE_LEFT:
      return {75, VirtualKeyLeft, true};
    case SDL_SCANCODE_RIGHT:
      return {77, VirtualKeyRight, true};
    case SDL_SCANCODE_END:
      return {79, VirtualKeyEnd, true};
    case SDL_SCANCODE_DOWN:
      return {80, VirtualKeyDown, true};
    case SDL_SCANCODE_PAGEDOWN:
      return {81, VirtualKeyPageDown, true};
    case SDL_SCANCODE_INSERT:
      return {82, VirtualKeyInsert, true};
    case SDL_SCANCODE_DELETE:
      return {83, VirtualKeyDelete, true};
    case SDL_SCANCODE_LGUI:
      return {91, VirtualKeyLeftWindows, true};
    case SDL_SCANCODE_RGUI:
      return {92, VirtualKeyRightWindows, true};
    case SDL_SCANCODE_APPLICATION:
      return {93, VirtualKeyApplications, true};
    // An unlisted key still produces a key message, with zero for both codes.
    default:
      return {0, 0, false};
  }
}

// With Num Lock off (or Shift held) the keypad's digits and point are the editing keys they carry.
PcKey KeypadWithoutNumLock(PcKey key) {
  // Indexed by the keypad digit: 0 is Insert, 5 is Clear, 7 is Home.
  static constexpr int kEditingKeys[10] = {
      VirtualKeyInsert, VirtualKeyEnd,   VirtualKeyDown, VirtualKeyPageDown, VirtualKeyLeft,
      VirtualKeyClear,  VirtualKeyRight, VirtualKeyHome, VirtualKeyUp,       VirtualKeyPageUp};
  if (key.virtualKey >= VirtualKeyNumpad0 && key.virtualKey <= VirtualKeyNumpad0 + 9)
    key.virtualKey = kEditingKeys[key.virtualKey - VirtualKeyNumpad0];
  else if (key.virtualKey == VirtualKeyDecimal)
    key.virtualKey = VirtualKeyDelete;
  // Scan code and extended flag are left alone, so keypad 7 as Home keeps 71 without the flag and
  // still differs from the grey Home key.
  return key;
}

// The shifted characters of a US keyboard's non-letter keys.
int ShiftedAscii(int c) {
  const KeyPosition key = KeyOfCharacter(c);
  if (key.scanCode == 0) return c;
  // Searches the printable characters above space for one typed with Shift on the same key: '1'
  // leads to '!'. A character without a key, or a key without a shifted partner, comes back
  // unchanged.
  for (int shifted = 33; shifted < 127; ++shifted) {
    const KeyPosition other = KeyOfCharacter(shifted);
    if (other.shifted && other.scanCode == key.scanCode) return shifted;
  }
  return c;
}

// Raises small letters only; with upper false the character passes through. The main range lies
// 0x20 above its capitals (U+0430 becomes U+0410), and ё lies outside that range, so it needs its
// own line.
char32_t OtherCyrillicCase(char32_t c, bool upper) {
  if (upper && c >= U'а' && c <= U'я') return c - 0x20;
  if (upper && c == U'ё') return U'Ё';
  return c;
}

// The character the key types with the keyboard's state, as the window's keyboard sees it: the
// control characters of Enter, Tab, Backspace, Esc and Ctrl+letter, else the layout's character
// in code page 866; 0 for a key without one.
int CharacterOfKey(const SDL_Keysym& keysym, const PcKey& key) {
  const Uint16 mod = keysym.mod;
  const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT, shift = mod & KMOD_SHIFT;
  // Caps Lock reverses Shift for letters, so both together give a small letter.
  const bool upper = shift != ((mod & KMOD_CAPS) != 0);
  const SDL_Keycode sym = keysym.sym;
  // These keys are settled before the Ctrl and Alt tests, so they keep their control characters
  // under any modifiers.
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
  if (ctrl) {
    // Ctrl+C gives 'c' - 'a' + 1 = 3.
    if (sym >= 'a' && sym <= 'z') return sym - 'a' + 1;
    if (sym == '[') return 27;
    if (sym == '\\') return 28;
    if (sym == ']') return 29;
    if (sym == ' ') return ' ';
    return 0;
  }
  // A keypad digit still has its digit code here only with Num Lock on and Shift up; otherwise
  // KeyMessages has already replaced it with an editing key.
  if (key.virtualKey >= VirtualKeyNumpad0 && key.virtualKey <= VirtualKeyNumpad0 + 9)
    return '0' + key.virtualKey - VirtualKeyNumpad0;
  switch (key.virtualKey) {
    case VirtualKeyMultiply:
    case VirtualKeyAdd:
    case VirtualKeySubtract:
    case VirtualKeyDecimal:
    case VirtualKeyDivide:
      return VirtualKeyToChar(key.virtualKey);  // the keypad's signs, whatever the Shift state
    default:
      break;
  }
  if (sym >= 'a' && sym <= 'z') return upper ? sym - 'a' + 'A' : sym;
  // Shift alone counts here, since Caps Lock leaves digits and punctuation as they are.
  if (sym >= ' ' && sym < 127) return shift ? ShiftedAscii(sym) : sym;
  // SDL marks keycodes that stand for a key and not a character with SDLK_SCANCODE_MASK; arrows
  // and function keys therefore fall through to 0.
  if (sym >= 0x80 && sym <= 0x10FFFF && !(sym & SDLK_SCANCODE_MASK)) {
    const int code = CodePage866Code(OtherCyrillicCase(static_cast<char32_t>(sym), upper));
    return code > 0 ? code : '?';
  }
  return 0;
}

bool lastKeyWasSystemKey = false;  // its text, if any, is no character message
// Time of the last window close, compared with a following quit event; it means nothing until
// windowCloseSeen is true.
Uint32 lastWindowCloseTicks = 0;
bool windowCloseSeen = false;

// SDL follows the close of its last window with a quit event: both are one request.
constexpr Uint32 kQuitAfterCloseMs = 100;

WindowMessage Message(WindowMessageKind kind, int character) {
  return WindowMessage{kind, 0, 0, false, false, 1, character};
}

// Stores the key message first, then the control character it types, if there is one. The first
// store is not checked against max, so the caller must have made sure of room for one message.
int KeyMessages(const SDL_KeyboardEvent& event, WindowMessage* out, int max) {
  PcKey key = PcKeyOf(event.keysym.scancode);
  const Uint16 mod = event.keysym.mod;
  if ((key.virtualKey >= VirtualKeyNumpad0 && key.virtualKey <= VirtualKeyNumpad0 + 9) ||
      key.virtualKey == VirtualKeyDecimal) {
    // Shift undoes Num Lock: with both, keypad 7 is Home. This must come before CharacterOfKey,
    // which would otherwise give the key a digit.
    if (!(mod & KMOD_NUM) || (mod & KMOD_SHIFT)) key = KeypadWithoutNumLock(key);
  }
  const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL;
  // Alt without Ctrl makes a system key, and so does F10 under any modifiers. The Alt key is
  // tested by its own code too, so it counts even when the event's modifiers do not show Alt.
  const bool system = (alt && !ctrl) || key.virtualKey == VirtualKeyF10 ||
                      (key.virtualKey == VirtualKeyAlt && !ctrl);
  const bool down = event.type == SDL_KEYDOWN;
  WindowMessage message;
  message.kind = down ? (system ? WindowMessageKind::SystemKeyDown : WindowMessageKind::KeyDown)
                      : (system ? WindowMessageKind::SystemKeyUp : WindowMessageKind::KeyUp);
  message.virtualKey = key.virtualKey;
  message.scanCode = key.scanCode;
  message.extendedKey = key.extended;
  message.altDown = alt;
  message.repeatCount = 1;
  message.character = CharacterOfKey(event.keysym, key);
  int count = 0;
  out[count++] = message;
  if (!down) return count;
  lastKeyWasSystemKey = system;
  // Control characters come with no text input: the key-down gives them, as a typed character.
  const int c = message.character;
  // Enter (13) is sent from here, but 'a' (97) is left to SDL's text event; sending it here too
  // would type it twice.
  if (!system && c != 0 && (c < 32 || c == 127) && count < max)
    out[count++] = Message(WindowMessageKind::Character, c);
  return count;
}

// Gives one character message for each decoded character and drops what does not fit in out. After
// a system key the whole text is dropped, so Alt+letter types nothing.
int TextMessages(const char* text, WindowMessage* out, int max) {
  if (lastKeyWasSystemKey) return 0;
  int count = 0;
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  for (int i = 0; b[i] != 0 && i < SDL_TEXTINPUTEVENT_TEXT_SIZE && count < max;) {
    char32_t c = b[i];
    int length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // Keeps the lead byte's payload bits. For the bytes D0 B0 the length is 2, D0 & 1F is 10, and
    // adding the 30 from B0 gives U+0430 (all in hexadecimal).
    if (length > 1) c &= 0x7F >> length;
    int k = 1;
    // Stops at the first byte that does not continue the sequence. The terminating zero is such a
    // byte, so a sequence cut short cannot carry the reading past the end of the text.
    for (; k < length && (b[i + k] & 0xC0) == 0x80; ++k) c = (c << 6) | (b[i + k] & 0x3F);
    // A sequence cut short, or a longer form of a character below 0x80, becomes a single '?'.
    // Reading resumes at the first byte not consumed.
    const bool whole = k == length && !(c < 0x80 && length > 1);
    i += k;
    const int code = whole ? CodePage866Code(c) : -1;
    out[count++] = Message(WindowMessageKind::Character, code > 0 ? code : '?');
  }
  return count;
}

}  // namespace

int SdlEventToWindowMessages(const SDL_Event& event, WindowMessage* out, int max) {
  if (max < 1) return 0;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return KeyMessages(event.key, out, max);
    case SDL_TEXTINPUT:
      return TextMessages(event.text.text, out, max);
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_CLOSE) return 0;
      windowCloseSeen = true;
      lastWindowCloseTicks = event.window.timestamp;
      out[0] = Message(WindowMessageKind::Close, 0);
      return 1;
    case SDL_QUIT:
      // A quit 40 ms after a window close is dropped as the same request; one after 200 ms becomes
      // a Close of its own. The unsigned difference stays right when the tick count wraps, and
      // windowCloseSeen keeps a quit in the run's first 100 ms from being taken for an echo.
      if (windowCloseSeen && event.quit.timestamp - lastWindowCloseTicks <= kQuitAfterCloseMs)
        return 0;
      out[0] = Message(WindowMessageKind::Close, 0);
      return 1;
    default:
      return 0;
  }
}

// Keeps left and right Ctrl and Alt apart and also gives each pair combined; Shift is given only
// as a whole.
KeyboardState KeyboardStateOf(Uint16 mod) {
  KeyboardState keys{};
  keys.shift = mod & KMOD_SHIFT;
  keys.leftControl = mod & KMOD_LCTRL;
  keys.rightControl = mod & KMOD_RCTRL;
  keys.control = keys.leftControl || keys.rightControl;
  keys.leftAlt = mod & KMOD_LALT;
  keys.rightAlt = mod & KMOD_RALT;
  keys.alt = keys.leftAlt || keys.rightAlt;
  return keys;
}

// Reads SDL's modifier state at the time of the call, not the one stored in a particular key
// event.
KeyboardState SdlKeyboardState() { return KeyboardStateOf(static_cast<Uint16>(SDL_GetModState())); }

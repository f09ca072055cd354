// The terminal's keys: printable ASCII, UTF-8 characters, control bytes, and the CSI and SS3
// sequences of the xterm and VT220 families. Esc followed by a key is that key with Alt.
#include "platform/terminal_keys.h"

#include <cstring>

#include "glyphs/code_page_866.h"
#include "platform/terminal.h"
#include "platform/virtual_keys.h"
#include "screen/translate_key.h"

namespace {

// Sequences longer than this are no key a terminal sends: taken as one unknown key.
constexpr int kMaxSequence = 32;

ConsoleKeyEvent KeyEvent(int character, int scanCode, int virtualKey, std::uint32_t modifiers) {
  return ConsoleKeyEvent{true, 1, character, scanCode, virtualKey, modifiers};
}

// A sequence the parser does not know is still a key press; it counts as the Esc that began it.
ConsoleKeyEvent UnknownKey() { return KeyEvent(27, ScanCodeEscape, VirtualKeyEscape, 0); }

// The key of one ASCII byte (not Esc's sequences).
ConsoleKeyEvent AsciiKey(int c) {
  switch (c) {
    case 13:
    case 10:  // Enter, after the terminal turned its CR into LF
      return KeyEvent(13, ScanCodeEnter, VirtualKeyEnter, 0);
    case 9:
      return KeyEvent(9, ScanCodeTab, VirtualKeyTab, 0);
    case 127:
    case 8:
      return KeyEvent(8, ScanCodeBackspace, VirtualKeyBackspace, 0);
    case 27:
      return KeyEvent(27, ScanCodeEscape, VirtualKeyEscape, 0);
    case 0:
      return KeyEvent(0, ScanCodeSpace, VirtualKeySpace, LeftCtrlModifier);
    case 28:
      return KeyEvent(28, 43, VirtualKeyOem5, LeftCtrlModifier);
    case 29:
      return KeyEvent(29, 27, VirtualKeyOem6, LeftCtrlModifier);
    case 30:
      return KeyEvent(30, 7, '6', LeftCtrlModifier | ShiftModifier);
    case 31:
      return KeyEvent(31, 12, VirtualKeyOemMinus, LeftCtrlModifier | ShiftModifier);
    default:
      break;
  }
  if (c >= 1 && c <= 26) {
    const KeyPosition key = KeyOfCharacter('a' + c - 1);
    return KeyEvent(c, key.scanCode, key.virtualKey, LeftCtrlModifier);
  }
  const KeyPosition key = KeyOfCharacter(c);
  return KeyEvent(c, key.scanCode, key.virtualKey, key.shifted ? ShiftModifier : 0);
}

// A character beyond ASCII: its code page 866 code, '?' where the code page has none.
ConsoleKeyEvent CharacterKey(char32_t c) {
  const int code = CodePage866Code(c);
  return KeyEvent(code > 0 ? code : '?', 0, 0, 0);
}

// The length of a UTF-8 sequence from its lead byte; 0 for a byte that cannot lead one.
int Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether the byte can follow at position i of a sequence with this lead byte.
bool ValidContinuation(std::uint8_t lead, int i, std::uint8_t b) {
  if (i == 1) {
    if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;  // no overlong forms
    if (lead == 0xED) return b >= 0x80 && b <= 0x9F;  // no surrogates
    if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
    if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;  // nothing past U+10FFFF
  }
  return b >= 0x80 && b <= 0xBF;
}

// One byte or UTF-8 character that is not Esc.
int ParseCharacter(const std::uint8_t* b, int n, bool noMore, ConsoleKeyEvent* event) {
  if (b[0] < 0x80) {
    *event = AsciiKey(b[0]);
    return 1;
  }
  const int length = Utf8Length(b[0]);
  if (length == 0) {
    *event = CharacterKey(U'\uFFFD');
    return 1;
  }
  int i = 1;
  for (; i < length && i < n; ++i) {
    if (!ValidContinuation(b[0], i, b[i])) {
      *event = CharacterKey(U'\uFFFD');  // a broken character: the bytes before the break
      return i;
    }
  }
  if (i < length) {
    if (!noMore) return 0;
    *event = CharacterKey(U'\uFFFD');
    return i;
  }
  char32_t c = b[0] & (0x7F >> length);
  for (int k = 1; k < length; ++k) c = (c << 6) | (b[k] & 0x3F);
  *event = CharacterKey(c);
  return length;
}

// The modifier parameter of xterm's sequences: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
std::uint32_t ModifiersOfParameter(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  std::uint32_t modifiers = 0;
  if (bits & 1) modifiers |= ShiftModifier;
  if (bits & (2 | 8)) modifiers |= LeftAltModifier;
  if (bits & 4) modifiers |= LeftCtrlModifier;
  return modifiers;
}

struct SpecialKey {
  int scanCode, virtualKey;
  bool enhanced;  // a grey key of the extended keyboard
};

constexpr SpecialKey kUp{72, VirtualKeyUp, true}, kDown{80, VirtualKeyDown, true},
    kRight{77, VirtualKeyRight, true}, kLeft{75, VirtualKeyLeft, true},
    kHome{71, VirtualKeyHome, true}, kEnd{79, VirtualKeyEnd, true},
    kPageUp{73, VirtualKeyPageUp, true}, kPageDown{81, VirtualKeyPageDown, true},
    kInsert{82, VirtualKeyInsert, true}, kDelete{83, VirtualKeyDelete, true},
    kKeypad5{76, VirtualKeyClear, false};

SpecialKey FunctionKey(int number) {  // 1 to 12
  if (number <= 10) return {ScanCodeF1 + number - 1, VirtualKeyF1 + number - 1, false};
  return {number == 11 ? ScanCodeF11 : ScanCodeF12, VirtualKeyF1 + number - 1, false};
}

ConsoleKeyEvent SpecialKeyEvent(SpecialKey key, std::uint32_t modifiers) {
  return KeyEvent(0, key.scanCode, key.virtualKey,
                  modifiers | (key.enhanced ? EnhancedKeyModifier : 0));
}

// The cursor keys, Home, End, keypad 5 and F1-F4, which CSI and SS3 share by their final byte.
bool FinalByteKey(std::uint8_t final, SpecialKey* key) {
  switch (final) {
    case 'A':
      *key = kUp;
      return true;
    case 'B':
      *key = kDown;
      return true;
    case 'C':
      *key = kRight;
      return true;
    case 'D':
      *key = kLeft;
      return true;
    case 'H':
      *key = kHome;
      return true;
    case 'F':
      *key = kEnd;
      return true;
    case 'E':
      *key = kKeypad5;
      return true;
    case 'P':
      *key = FunctionKey(1);
      return true;
    case 'Q':
      *key = FunctionKey(2);
      return true;
    case 'R':
      *key = FunctionKey(3);
      return true;
    case 'S':
      *key = FunctionKey(4);
      return true;
    default:
      return false;
  }
}

// The VT220 keys by the number before '~'.
bool TildeKey(int number, SpecialKey* key) {
  switch (number) {
    case 1:
    case 7:
      *key = kHome;
      return true;
    case 2:
      *key = kInsert;
      return true;
    case 3:
      *key = kDelete;
      return true;
    case 4:
    case 8:
      *key = kEnd;
      return true;
    case 5:
      *key = kPageUp;
      return true;
    case 6:
      *key = kPageDown;
      return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      *key = FunctionKey(number - 10);
      return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      *key = FunctionKey(number - 11);
      return true;
    case 23:
    case 24:
      *key = FunctionKey(number - 12);
      return true;
    default:
      return false;
  }
}

// A character key reported by its code point with modifiers (CSI u, xterm's modifyOtherKeys).
ConsoleKeyEvent CodePointKey(int codePoint, std::uint32_t modifiers) {
  ConsoleKeyEvent event = codePoint >= 0x80 && codePoint <= 0x10FFFF
                              ? CharacterKey(static_cast<char32_t>(codePoint))
                          : codePoint >= 0 && codePoint < 0x80 ? AsciiKey(codePoint)
                                                               : UnknownKey();
  const bool letter = (codePoint | 0x20) >= 'a' && (codePoint | 0x20) <= 'z';
  if ((modifiers & CtrlModifiers) && letter) event.character = codePoint & 0x1F;
  event.modifiers |= modifiers;
  return event;
}

// ESC [ parameters intermediates final. The bytes from index 2 on.
int ParseCsi(const std::uint8_t* b, int n, bool noMore, ConsoleKeyEvent* event, bool* isKey) {
  *isKey = true;
  // The Linux console's F1-F5: ESC [ [ A to E.
  if (n >= 3 && b[2] == '[') {
    if (n == 3) {
      if (!noMore) return 0;
      *event = UnknownKey();
      return 3;
    }
    if (b[3] >= 'A' && b[3] <= 'E') {
      *event = SpecialKeyEvent(FunctionKey(b[3] - 'A' + 1), 0);
      return 4;
    }
    *event = UnknownKey();
    return b[3] >= 0x40 && b[3] <= 0x7E ? 4 : 3;
  }

  int i = 2;
  while (i < n && b[i] >= 0x30 && b[i] <= 0x3F && i < kMaxSequence) ++i;  // parameters
  const int parametersEnd = i;
  while (i < n && b[i] >= 0x20 && b[i] <= 0x2F && i < kMaxSequence) ++i;  // intermediates
  if (i >= kMaxSequence || (i < n && !(b[i] >= 0x40 && b[i] <= 0x7E))) {
    *event = UnknownKey();  // broken off (by a control byte, or never ending)
    return i;
  }
  if (i == n) {
    if (!noMore) return 0;
    *event = UnknownKey();
    return n;
  }
  const std::uint8_t final = b[i];
  const int length = i + 1;

  // Parameters: numbers separated by ';'. A private marker or an intermediate byte makes a
  // report or a key this parser does not know.
  int parameters[4] = {0, 0, 0, 0};
  int count = 0;
  bool plain = parametersEnd == i;
  for (int k = 2; k < parametersEnd && plain; ++k) {
    if (b[k] >= '0' && b[k] <= '9') {
      if (count == 0) count = 1;
      if (count <= 4 && parameters[count - 1] < 100000)
        parameters[count - 1] = parameters[count - 1] * 10 + (b[k] - '0');
    } else if (b[k] == ';') {
      count = count == 0 ? 2 : count + 1;
    } else {
      plain = false;
    }
  }
  if (!plain) {
    *event = UnknownKey();
    return length;
  }
  const std::uint32_t modifiers = ModifiersOfParameter(count >= 2 ? parameters[1] : 0);

  SpecialKey key;
  if (final == 'R' && count == 2 && !(parameters[0] == 1 && parameters[1] >= 2)) {
    *isKey = false;  // the answer to a cursor position query that came after its time
    return length;
  }
  if (final == 'Z') {  // Shift+Tab
    *event = KeyEvent(9, ScanCodeTab, VirtualKeyTab, ShiftModifier | modifiers);
  } else if (FinalByteKey(final, &key) && (count <= 1 || parameters[0] <= 1)) {
    *event = SpecialKeyEvent(key, modifiers);
  } else if (final == '~' && parameters[0] == 27 && count >= 3) {
    *event = CodePointKey(parameters[2], modifiers);
  } else if (final == '~' && TildeKey(parameters[0], &key)) {
    *event = SpecialKeyEvent(key, modifiers);
  } else if (final == 'u' && count >= 1) {
    *event = CodePointKey(parameters[0], modifiers);
  } else {
    *event = UnknownKey();
  }
  return length;
}

// ESC O [modifier] final: the keys of application mode.
int ParseSs3(const std::uint8_t* b, int n, bool noMore, ConsoleKeyEvent* event) {
  int i = 2;
  int parameter = 0;
  while (i < n && i < 4 && b[i] >= '0' && b[i] <= '9') parameter = parameter * 10 + (b[i++] - '0');
  if (i == n) {
    if (!noMore) return 0;
    *event = n == 2 ? CodePointKey('O', LeftAltModifier) : UnknownKey();
    return n;
  }
  const std::uint8_t final = b[i];
  if (!(final >= 0x40 && final <= 0x7E)) {
    if (i == 2) {  // Alt+O, then some other key
      *event = CodePointKey('O', LeftAltModifier);
      return 2;
    }
    *event = UnknownKey();
    return i;
  }
  const std::uint32_t modifiers = ModifiersOfParameter(parameter);
  SpecialKey key;
  // The keypad in application mode: p-y digits, j-o operators, M Enter, X '='.
  static constexpr int kKeypadDigitScanCodes[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
  if (FinalByteKey(final, &key)) {
    *event = SpecialKeyEvent(key, modifiers);
  } else if (final == 'M') {
    *event = KeyEvent(13, ScanCodeEnter, VirtualKeyEnter, modifiers | EnhancedKeyModifier);
  } else if (final >= 'p' && final <= 'y') {
    const int digit = final - 'p';
    *event =
        KeyEvent('0' + digit, kKeypadDigitScanCodes[digit], VirtualKeyNumpad0 + digit, modifiers);
  } else if (final == 'j') {
    *event = KeyEvent('*', 55, VirtualKeyMultiply, modifiers);
  } else if (final == 'k') {
    *event = KeyEvent('+', 78, VirtualKeyAdd, modifiers);
  } else if (final == 'l') {
    *event = KeyEvent(',', 83, VirtualKeySeparator, modifiers);
  } else if (final == 'm') {
    *event = KeyEvent('-', 74, VirtualKeySubtract, modifiers);
  } else if (final == 'n') {
    *event = KeyEvent('.', 83, VirtualKeyDecimal, modifiers);
  } else if (final == 'o') {
    *event = KeyEvent('/', 53, VirtualKeyDivide, modifiers | EnhancedKeyModifier);
  } else if (final == 'X') {
    *event = CodePointKey('=', modifiers);
  } else {
    *event = UnknownKey();
  }
  return i + 1;
}

// Bytes from an Esc on. nested: this Esc already follows another one.
int ParseEscape(const std::uint8_t* b, int n, bool noMore, bool nested, ConsoleKeyEvent* event,
                bool* isKey) {
  *isKey = true;
  if (n == 1) {
    if (!noMore) return 0;  // perhaps the start of a sequence: the caller waits a moment
    *event = AsciiKey(27);
    return 1;
  }
  if (b[1] == '[') {
    if (n == 2 && noMore) {
      *event = CodePointKey('[', LeftAltModifier);
      return 2;
    }
    return ParseCsi(b, n, noMore, event, isKey);
  }
  if (b[1] == 'O') return ParseSs3(b, n, noMore, event);
  if (b[1] == 0x1B) {
    if (nested) {  // Esc Esc Esc: the first two are Alt+Esc
      *event = AsciiKey(27);
      event->modifiers |= LeftAltModifier;
      return 2;
    }
    // Alt with a key that has a sequence of its own, or Alt+Esc.
    const int used = ParseEscape(b + 1, n - 1, noMore, true, event, isKey);
    if (used == 0) return 0;
    if (*isKey) event->modifiers |= LeftAltModifier;
    return used + 1;
  }
  // Alt with a character key.
  const int used = ParseCharacter(b + 1, n - 1, noMore, event);
  if (used == 0) return 0;
  event->modifiers |= LeftAltModifier;
  return used + 1;
}

// What is left of a read: bytes of a key still incomplete, or not yet parsed.
std::uint8_t pending[256];
int pendingLength = 0;
bool inputEnded = false;
// How long the rest of a sequence may take to arrive before an Esc counts as the key alone.
constexpr int kEscapeTimeoutMs = 30;

void FillPending(int timeoutMs) {
  if (inputEnded || pendingLength == static_cast<int>(sizeof pending)) return;
  const int n = TerminalReadInput(pending + pendingLength,
                                  static_cast<int>(sizeof pending) - pendingLength, timeoutMs);
  if (n < 0)
    inputEnded = true;
  else
    pendingLength += n;
}

void ConsumePending(int n) {
  std::memmove(pending, pending + n, static_cast<size_t>(pendingLength - n));
  pendingLength -= n;
}

}  // namespace

int ParseTerminalKey(const std::uint8_t* bytes, int length, bool noMoreBytes,
                     ConsoleKeyEvent* event, bool* isKey) {
  *isKey = false;
  if (length <= 0) return 0;
  int used = 0;
  if (bytes[0] == 0x1B) {
    used = ParseEscape(bytes, length, noMoreBytes, false, event, isKey);
  } else {
    used = ParseCharacter(bytes, length, noMoreBytes, event);
    *isKey = true;
  }
  if (used == 0) *isKey = false;
  return used;
}

ConsoleKeyEvent RedirectedKeyEvent(std::uint8_t byte) { return KeyEvent(byte, 0, 0, 0); }

int ReadTerminalKeyEvent(ConsoleKeyEvent* event) {
  for (;;) {
    if (pendingLength == 0) FillPending(0);
    if (pendingLength == 0) return inputEnded ? -1 : 0;
    if (!TerminalInputIsTerminal()) {
      *event = RedirectedKeyEvent(pending[0]);
      ConsumePending(1);
      return 1;
    }
    bool isKey = false;
    int used = ParseTerminalKey(pending, pendingLength, false, event, &isKey);
    while (used == 0) {
      // The rest of a sequence comes at once or not at all: what has not come by the time-out
      // never belonged to it.
      const int before = pendingLength;
      FillPending(kEscapeTimeoutMs);
      used = ParseTerminalKey(pending, pendingLength, pendingLength == before, event, &isKey);
    }
    ConsumePending(used);
    if (isKey) return 1;
  }
}

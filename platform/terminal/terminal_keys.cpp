// The terminal's keys: printable ASCII, UTF-8 characters, control bytes, and the CSI and SS3
// sequences of the common terminal families, as PcKeys lists them for each key. Esc followed by
// a key is that key with Alt.
#include "platform/terminal/terminal_keys.h"

#include <cstring>

#include "glyphs/code_page_866.h"
#include "platform/shared/virtual_keys.h"
#include "platform/terminal/terminal.h"
#include "screen/keys/translate_key.h"

namespace {

// Sequences longer than this are no key a terminal sends: taken as one unknown key.
constexpr int kMaxSequence = 32;

ConsoleKeyEvent KeyEvent(int character, int scanCode, int virtualKey, std::uint32_t modifiers) {
  return ConsoleKeyEvent{true, 1, character, scanCode, virtualKey, modifiers};
}

std::uint32_t ExtendedBit(const PcKey& key) { return key.extended ? ExtendedKeyModifier : 0; }

// A key that a sequence names: the editing key for a keypad key (a terminal sends those with
// Num Lock off), typing nothing but its control character (Tab's back tab).
ConsoleKeyEvent SequenceKey(const PcKey& key, std::uint32_t modifiers) {
  const int virtualKey =
      key.virtualKeyWithoutNumLock != 0 ? key.virtualKeyWithoutNumLock : key.virtualKey;
  const int character = key.character < ' ' ? key.character : 0;
  return KeyEvent(character, key.scanCode, virtualKey, modifiers | ExtendedBit(key));
}

// A key of the application keypad: it types its character.
ConsoleKeyEvent KeypadKey(const PcKey& key, std::uint32_t modifiers) {
  return KeyEvent(key.character, key.scanCode, key.virtualKey, modifiers | ExtendedBit(key));
}

// A sequence the parser does not know is still a key press; it counts as the Esc that began it.
ConsoleKeyEvent UnknownKey() { return SequenceKey(PcKeyNamed("Escape"), 0); }

// Bytes that stand for a key other than the one typing their character.
struct ByteKey {
  std::uint8_t byte;
  const PcKey* key;
  int character;
  std::uint32_t modifiers;
};
constexpr ByteKey kByteKeys[] = {
    {13, &PcKeyNamed("Enter"), 13, 0},
    {10, &PcKeyNamed("Enter"), 13, 0},  // Enter, after the terminal turned its CR into LF
    {9, &PcKeyNamed("Tab"), 9, 0},
    {127, &PcKeyNamed("Backspace"), 8, 0},
    {8, &PcKeyNamed("Backspace"), 8, 0},
    {27, &PcKeyNamed("Escape"), 27, 0},
    {0, &PcKeyNamed("Space"), 0, LeftCtrlModifier},  // Ctrl+Space (and Ctrl+@)
};

// The key of one ASCII byte (not Esc's sequences). The other control bytes are Ctrl with the
// key of the character 64 above (a letter's in lower case).
ConsoleKeyEvent AsciiKey(int c) {
  for (const ByteKey& byteKey : kByteKeys)
    if (byteKey.byte == c)
      return KeyEvent(byteKey.character, byteKey.key->scanCode, byteKey.key->virtualKey,
                      byteKey.modifiers);
  const bool control = c < ' ';
  const KeyPosition key = KeyOfCharacter(c >= 1 && c <= 26 ? c + 0x60 : control ? c + 0x40 : c);
  return KeyEvent(c, key.scanCode, key.virtualKey,
                  (control ? LeftCtrlModifier : 0) | (key.shifted ? ShiftModifier : 0));
}

// A character beyond ASCII: its code page 866 code, '?' where the code page has none.
ConsoleKeyEvent CharacterKey(char32_t c) {
  const int code = CodePage866Code(c);
  return KeyEvent(code > 0 ? code : '?', 0, 0, 0);
}

// One byte or UTF-8 character that is not Esc.
int ParseCharacter(const std::uint8_t* b, int n, bool noMore, ConsoleKeyEvent* event) {
  if (b[0] < 0x80) {
    *event = AsciiKey(b[0]);
    return 1;
  }
  const Utf8Character c = DecodeUtf8(b, n);
  if (c.cutShort && !noMore) return 0;
  *event = CharacterKey(c.character);
  return c.length;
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

// The last byte of CSI n ~ and of rxvt's forms of it, with the modifiers it adds.
struct TildeFinal {
  std::uint8_t final;
  std::uint32_t modifiers;
};
constexpr TildeFinal kTildeFinals[] = {
    {'~', 0},
    {'$', ShiftModifier},
    {'^', LeftCtrlModifier},
    {'@', LeftCtrlModifier | ShiftModifier},
};

// The first key that a terminal form names, or null. (0 stands for no form.)
const PcKey* KeyOfFinal(std::uint8_t final) {
  if (final == 0) return nullptr;
  for (const PcKey& key : PcKeys)
    if (std::strchr(key.terminal.finals, final) != nullptr) return &key;
  return nullptr;
}
const PcKey* KeyWithFinal(char TerminalKeyForms::*form, std::uint8_t final) {
  if (final == 0) return nullptr;
  for (const PcKey& key : PcKeys)
    if (static_cast<std::uint8_t>(key.terminal.*form) == final) return &key;
  return nullptr;
}
const PcKey* KeyWithTilde(int number) {
  if (number == 0) return nullptr;
  for (const PcKey& key : PcKeys)
    if (key.terminal.tildes[0] == number || key.terminal.tildes[1] == number) return &key;
  return nullptr;
}
const PcKey* KeyWithShiftedTilde(int number) {
  if (number == 0) return nullptr;
  for (const PcKey& key : PcKeys)
    if (key.terminal.shiftedTilde == number) return &key;
  return nullptr;
}

// The key of CSI n ~ (or $ ^ @), with the modifiers its number and its last byte stand for.
const PcKey* KeyOfTilde(int number, std::uint8_t final, std::uint32_t* modifiers) {
  const TildeFinal* tilde = nullptr;
  for (const TildeFinal& t : kTildeFinals)
    if (t.final == final) tilde = &t;
  if (tilde == nullptr) return nullptr;
  if (const PcKey* key = KeyWithTilde(number)) {
    *modifiers |= tilde->modifiers;
    return key;
  }
  const PcKey* key = KeyWithShiftedTilde(number);
  if (key != nullptr) *modifiers |= tilde->modifiers | ShiftModifier;
  return key;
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

bool IsParameterByte(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediateByte(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// Numbers separated by ';' (the first four are kept). False for a private marker or another byte
// that makes a report or a key this parser does not know.
bool ParseParameters(const std::uint8_t* b, int n, int parameters[4], int* count) {
  *count = 0;
  for (int k = 0; k < n; ++k) {
    if (b[k] >= '0' && b[k] <= '9') {
      if (*count == 0) *count = 1;
      if (*count <= 4 && parameters[*count - 1] < 100000)
        parameters[*count - 1] = parameters[*count - 1] * 10 + (b[k] - '0');
    } else if (b[k] == ';') {
      *count = *count == 0 ? 2 : *count + 1;
    } else {
      return false;
    }
  }
  return true;
}

// The Linux console's F1-F5: ESC [ [ A to E, always four bytes. The bytes from index 2 on.
int ParseConsoleFunctionKey(const std::uint8_t* b, int n, bool noMore, ConsoleKeyEvent* event) {
  if (n == 3) {
    if (!noMore) return 0;
    *event = UnknownKey();
    return 3;
  }
  const std::uint8_t final = b[3];
  if (const PcKey* key = KeyWithFinal(&TerminalKeyForms::consoleFinal, final)) {
    *event = SequenceKey(*key, 0);
    return 4;
  }
  *event = UnknownKey();
  return final >= 0x20 && final <= 0x7E ? 4 : 3;
}

// ESC [ parameters intermediates final. The bytes from index 2 on.
int ParseCsi(const std::uint8_t* b, int n, bool noMore, ConsoleKeyEvent* event, bool* isKey) {
  *isKey = true;
  if (n >= 3 && b[2] == '[') return ParseConsoleFunctionKey(b, n, noMore, event);

  int i = 2;
  while (i < n && IsParameterByte(b[i]) && i < kMaxSequence) ++i;
  const int parametersEnd = i;
  // rxvt ends its Shift forms with '$', elsewhere an intermediate byte: after a lone number it
  // is the last byte.
  bool digitsOnly = i > 2;
  for (int k = 2; k < i; ++k) digitsOnly = digitsOnly && b[k] >= '0' && b[k] <= '9';
  const bool rxvtShift = digitsOnly && i < n && b[i] == '$';
  // Intermediate bytes, and whatever else a malformed sequence holds before its final byte.
  if (!rxvtShift)
    while (i < n && (IsIntermediateByte(b[i]) || IsParameterByte(b[i])) && i < kMaxSequence) ++i;
  if (i == 2 && i < n && !IsFinalByte(b[i])) {  // no sequence at all: Alt+[, then that byte
    *event = CodePointKey('[', LeftAltModifier);
    return 2;
  }
  if (i >= kMaxSequence || (i < n && !IsFinalByte(b[i]) && !rxvtShift)) {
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

  int parameters[4] = {0, 0, 0, 0};
  int count = 0;
  if (parametersEnd != i || !ParseParameters(b + 2, parametersEnd - 2, parameters, &count)) {
    *event = UnknownKey();
    return length;
  }
  std::uint32_t modifiers = ModifiersOfParameter(count >= 2 ? parameters[1] : 0);
  const bool unnumbered = count <= 1 || parameters[0] <= 1;  // CSI X, CSI 1;m X

  const PcKey* key = nullptr;
  int row = 0, column = 0;
  if (ParseCursorReport(b, length, &row, &column) == length && !(row == 1 && column >= 2)) {
    *isKey = false;  // the answer to a cursor position query that came after its time
  } else if (unnumbered && (key = KeyOfFinal(final)) != nullptr) {
    *event = SequenceKey(*key, modifiers);
  } else if (unnumbered &&
             (key = KeyWithFinal(&TerminalKeyForms::shiftedFinal, final)) != nullptr) {
    *event = SequenceKey(*key, ShiftModifier | modifiers);
  } else if (final == '~' && parameters[0] == 27 && count >= 3) {
    *event = CodePointKey(parameters[2], modifiers);
  } else if ((key = KeyOfTilde(parameters[0], final, &modifiers)) != nullptr) {
    *event = SequenceKey(*key, modifiers);
  } else if (final == 'u' && count >= 1) {
    *event = CodePointKey(parameters[0], modifiers);
  } else {
    *event = UnknownKey();
  }
  return length;
}

// ESC O [modifiers] final: the keys of application mode. The modifiers come as one number
// (SS3 5 P) or, from some terminals, as CSI's do (SS3 1;5 P).
int ParseSs3(const std::uint8_t* b, int n, bool noMore, ConsoleKeyEvent* event) {
  int i = 2;
  if (i < n && b[i] >= '0' && b[i] <= '9')
    while (i < n && i < kMaxSequence && (IsParameterByte(b[i]) || IsIntermediateByte(b[i]))) ++i;
  if (i == n) {
    if (!noMore) return 0;
    *event = n == 2 ? CodePointKey('O', LeftAltModifier) : UnknownKey();
    return n;
  }
  const std::uint8_t final = b[i];
  if (i >= kMaxSequence || !IsFinalByte(final)) {
    if (i == 2) {  // Alt+O, then some other key
      *event = CodePointKey('O', LeftAltModifier);
      return 2;
    }
    *event = UnknownKey();
    return i;
  }
  int parameters[4] = {0, 0, 0, 0};
  int count = 0;
  if (!ParseParameters(b + 2, i - 2, parameters, &count)) {
    *event = UnknownKey();
    return i + 1;
  }
  const int last = count < 4 ? count : 4;
  const std::uint32_t modifiers = ModifiersOfParameter(last >= 1 ? parameters[last - 1] : 0);

  const PcKey* key = nullptr;
  if ((key = KeyOfFinal(final)) != nullptr) {
    *event = SequenceKey(*key, modifiers);
  } else if ((key = KeyWithFinal(&TerminalKeyForms::ctrlFinal, final)) != nullptr) {
    *event = SequenceKey(*key, LeftCtrlModifier | modifiers);
  } else if ((key = KeyWithFinal(&TerminalKeyForms::keypadFinal, final)) != nullptr) {
    *event = KeypadKey(*key, modifiers);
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

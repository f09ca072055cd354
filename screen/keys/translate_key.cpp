#include "screen/keys/translate_key.h"

#include "screen/screen_layer.h"

namespace {

// The codes of PcKeys by scan code: one table for the keys of the extended keyboard and one for
// the others. A scan code that no key has, and the modifier and lock keys, give nothing.
struct CodesByScanCode {
  std::uint16_t codes[ScanCodeRows][4];
  bool present[ScanCodeRows];
};

constexpr bool SameCodes(const std::uint16_t (&a)[4], const std::uint16_t (&b)[4]) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

constexpr CodesByScanCode CodesOf(bool extended) {
  CodesByScanCode table{};
  for (const PcKey& key : PcKeys) {
    if (key.extended != extended || key.scanCode >= ScanCodeRows) continue;
    if (table.present[key.scanCode] && !SameCodes(table.codes[key.scanCode], key.codes))
      throw "keys that share a scan code give other codes";
    for (int column = 0; column < 4; ++column)
      table.codes[key.scanCode][column] = key.codes[column];
    table.present[key.scanCode] = true;
  }
  return table;
}

constexpr CodesByScanCode kScanCodeCodes = CodesOf(false);
constexpr CodesByScanCode kEnhancedKeyCodes = CodesOf(true);

KeyColumn ColumnOf(std::uint32_t modifiers) {
  if (modifiers & AltModifiers) return AltColumn;
  if (modifiers & CtrlModifiers) return CtrlColumn;
  if (modifiers & ShiftModifier) return ShiftColumn;
  return PlainColumn;
}

int OtherCase(int c) {
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  if (c >= 'a' && c <= 'z') return c - ('a' - 'A');
  return c;
}

std::int32_t AsKeyCode(int entry) { return entry > 255 ? ExtendedKeyCode(entry >> 8) : entry; }

}  // namespace

const std::uint16_t (&ScanCodeTable)[ScanCodeRows][4] = kScanCodeCodes.codes;

std::int32_t TranslateKey(const ScreenContext* screen, int character, int scanCode, int virtualKey,
                          std::uint32_t modifiers) {
  const KeyColumn column = ColumnOf(modifiers);

  // Keys of the extended keyboard that type no character.
  if ((modifiers & ExtendedKeyModifier) && character == 0) {
    if (scanCode < 0 || scanCode >= ScanCodeRows) return NoKeyCode;
    const int entry = kEnhancedKeyCodes.codes[scanCode][column];
    return entry == 0 ? NoKeyCode : AsKeyCode(entry);
  }

  if (scanCode < 0 || scanCode >= ScanCodeRows) return character != 0 ? character : NoKeyCode;

  const bool noModifier = (modifiers & (AltModifiers | CtrlModifiers | ShiftModifier)) == 0;
  const int candidate = noModifier && character != 0 ? character : ScanCodeTable[scanCode][column];
  // A table's extended code holds only while the key types its own character (or nothing, for
  // a key without one): a key that a layout gave another character types that character.
  const int own = Platform(screen).virtualKeyToChar(virtualKey);
  if (candidate > 255 && (character == own || character == OtherCase(own)))
    return AsKeyCode(candidate);
  return character != 0 ? character : NoKeyCode;
}

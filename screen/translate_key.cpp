#include "screen/translate_key.h"

#include "screen/screen_layer.h"

// The PC keyboard's codes by scan code: plain, Shift, Ctrl, Alt. Modifier and lock keys, and the
// unused scan codes, give nothing.
const std::uint16_t ScanCodeTable[ScanCodeRows][4] = {
    {0, 0, 0, 0},                      // 0
    {27, 27, 27, 0x0100},              // 1 Esc
    {'1', '!', 0, 0x7800},             // 2
    {'2', '@', 0x0300, 0x7900},        // 3
    {'3', '#', 0, 0x7A00},             // 4
    {'4', '$', 0, 0x7B00},             // 5
    {'5', '%', 0, 0x7C00},             // 6
    {'6', '^', 30, 0x7D00},            // 7
    {'7', '&', 0, 0x7E00},             // 8
    {'8', '*', 0, 0x7F00},             // 9
    {'9', '(', 0, 0x8000},             // 10
    {'0', ')', 0, 0x8100},             // 11
    {'-', '_', 31, 0x8200},            // 12
    {'=', '+', 0, 0x8300},             // 13
    {8, 8, 127, 0x0E00},               // 14 Backspace
    {9, 0x0F00, 0x9400, 0x0F00},       // 15 Tab
    {'q', 'Q', 17, 0x1000},            // 16
    {'w', 'W', 23, 0x1100},            // 17
    {'e', 'E', 5, 0x1200},             // 18
    {'r', 'R', 18, 0x1300},            // 19
    {'t', 'T', 20, 0x1400},            // 20
    {'y', 'Y', 25, 0x1500},            // 21
    {'u', 'U', 21, 0x1600},            // 22
    {'i', 'I', 9, 0x1700},             // 23
    {'o', 'O', 15, 0x1800},            // 24
    {'p', 'P', 16, 0x1900},            // 25
    {'[', '{', 27, 0x1A00},            // 26
    {']', '}', 29, 0x1B00},            // 27
    {13, 13, 10, 0x1C00},              // 28 Enter
    {0, 0, 0, 0},                      // 29 Ctrl
    {'a', 'A', 1, 0x1E00},             // 30
    {'s', 'S', 19, 0x1F00},            // 31
    {'d', 'D', 4, 0x2000},             // 32
    {'f', 'F', 6, 0x2100},             // 33
    {'g', 'G', 7, 0x2200},             // 34
    {'h', 'H', 8, 0x2300},             // 35
    {'j', 'J', 10, 0x2400},            // 36
    {'k', 'K', 11, 0x2500},            // 37
    {'l', 'L', 12, 0x2600},            // 38
    {';', ':', 0, 0x2700},             // 39
    {'\'', '"', 0, 0x2800},            // 40
    {'`', '~', 0, 0x2900},             // 41
    {0, 0, 0, 0},                      // 42 left Shift
    {'\\', '|', 28, 0x2B00},           // 43
    {'z', 'Z', 26, 0x2C00},            // 44
    {'x', 'X', 24, 0x2D00},            // 45
    {'c', 'C', 3, 0x2E00},             // 46
    {'v', 'V', 22, 0x2F00},            // 47
    {'b', 'B', 2, 0x3000},             // 48
    {'n', 'N', 14, 0x3100},            // 49
    {'m', 'M', 13, 0x3200},            // 50
    {',', '<', 0, 0x3300},             // 51
    {'.', '>', 0, 0x3400},             // 52
    {'/', '?', 0, 0x3500},             // 53
    {0, 0, 0, 0},                      // 54 right Shift
    {'*', '*', 0x9600, 0x3700},        // 55 keypad *
    {0, 0, 0, 0},                      // 56 Alt
    {32, 32, 32, 32},                  // 57 Space
    {0, 0, 0, 0},                      // 58 Caps Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // 59 F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},  // 60 F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},  // 61 F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},  // 62 F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // 63 F5
    {0x4000, 0x5900, 0x6300, 0x6D00},  // 64 F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},  // 65 F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},  // 66 F8
    {0x4300, 0x5C00, 0x6600, 0x7000},  // 67 F9
    {0x4400, 0x5D00, 0x6700, 0x7100},  // 68 F10
    {0, 0, 0, 0},                      // 69 Num Lock
    {0, 0, 0, 0},                      // 70 Scroll Lock
    // The keypad: Alt with a digit composes a character, so the digits give nothing with Alt.
    {0x4700, '7', 0x7700, 0},          // 71 keypad 7
    {0x4800, '8', 0x8D00, 0},          // 72 keypad 8
    {0x4900, '9', 0x8400, 0},          // 73 keypad 9
    {'-', '-', 0x8E00, 0x4A00},        // 74 keypad -
    {0x4B00, '4', 0x7300, 0},          // 75 keypad 4
    {0x4C00, '5', 0x8F00, 0x4C00},     // 76 keypad 5
    {0x4D00, '6', 0x7400, 0},          // 77 keypad 6
    {'+', '+', 0x9000, 0x4E00},        // 78 keypad +
    {0x4F00, '1', 0x7500, 0},          // 79 keypad 1
    {0x5000, '2', 0x9100, 0},          // 80 keypad 2
    {0x5100, '3', 0x7600, 0},          // 81 keypad 3
    {0x5200, '0', 0x9200, 0},          // 82 keypad 0
    {0x5300, '.', 0x9300, 0},          // 83 keypad .
    {0, 0, 0, 0},                      // 84
    {0, 0, 0, 0},                      // 85
    {0, 0, 0, 0},                      // 86
    {0x8500, 0x8700, 0x8900, 0x8B00},  // 87 F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // 88 F12
};

// Keys of the extended keyboard that type no character, by scan code.
const EnhancedKeyRow EnhancedKeyTable[EnhancedKeyRows] = {
    {28, {13, 13, 10, 0xA600}},              // keypad Enter
    {53, {47, 63, 0x9500, 0xA400}},          // keypad slash
    {71, {0x4700, 0x4700, 0x7700, 0x9700}},  // Home
    {72, {0x4800, 0x4800, 0x8D00, 0x9800}},  // Up
    {73, {0x4900, 0x4900, 0x8400, 0x9900}},  // Page Up
    {75, {0x4B00, 0x4B00, 0x7300, 0x9B00}},  // Left
    {77, {0x4D00, 0x4D00, 0x7400, 0x9D00}},  // Right
    {79, {0x4F00, 0x4F00, 0x7500, 0x9F00}},  // End
    {80, {0x5000, 0x5000, 0x9100, 0xA000}},  // Down
    {81, {0x5100, 0x5100, 0x7600, 0xA100}},  // Page Down
    {82, {0x5200, 0x5200, 0x9200, 0xA200}},  // Insert
    {83, {0x5300, 0x5300, 0x9300, 0xA300}},  // Delete
};

namespace {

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

std::int32_t TranslateKey(int character, int scanCode, int virtualKey, std::uint32_t modifiers) {
  const KeyColumn column = ColumnOf(modifiers);

  if ((modifiers & EnhancedKeyModifier) && character == 0) {
    for (const EnhancedKeyRow& row : EnhancedKeyTable) {
      if (row.scanCode != scanCode) continue;
      const int entry = row.codes[column];
      return entry == 0 ? NoKeyCode : AsKeyCode(entry);
    }
    return NoKeyCode;
  }

  if (scanCode < 0 || scanCode >= ScanCodeRows) return character != 0 ? character : NoKeyCode;

  const bool noModifier = (modifiers & (AltModifiers | CtrlModifiers | ShiftModifier)) == 0;
  const int candidate = noModifier && character != 0 ? character : ScanCodeTable[scanCode][column];
  // A table's extended code holds only while the key types its own character (or nothing, for
  // a key without one): a key that a layout gave another character types that character.
  const int own = Platform().virtualKeyToChar(virtualKey);
  if (candidate > 255 && (character == own || character == OtherCase(own)))
    return AsKeyCode(candidate);
  return character != 0 ? character : NoKeyCode;
}

#include "platform/virtual_keys.h"

#include "screen/translate_key.h"

int VirtualKeyToChar(int virtualKey) {
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
    return virtualKey;
  if (virtualKey >= VirtualKeyNumpad0 && virtualKey <= VirtualKeyNumpad0 + 9)
    return '0' + (virtualKey - VirtualKeyNumpad0);
  switch (virtualKey) {
    case VirtualKeyBackspace:
      return 8;
    case VirtualKeyTab:
      return 9;
    case VirtualKeyEnter:
      return 13;
    case VirtualKeyEscape:
      return 27;
    case VirtualKeySpace:
      return ' ';
    case VirtualKeyMultiply:
      return '*';
    case VirtualKeyAdd:
      return '+';
    case VirtualKeySubtract:
      return '-';
    case VirtualKeyDecimal:
      return '.';
    case VirtualKeyDivide:
      return '/';
    case VirtualKeyOem1:
      return ';';
    case VirtualKeyOemPlus:
      return '=';
    case VirtualKeyOemComma:
      return ',';
    case VirtualKeyOemMinus:
      return '-';
    case VirtualKeyOemPeriod:
      return '.';
    case VirtualKeyOem2:
      return '/';
    case VirtualKeyOem3:
      return '`';
    case VirtualKeyOem4:
      return '[';
    case VirtualKeyOem5:
      return '\\';
    case VirtualKeyOem6:
      return ']';
    case VirtualKeyOem7:
      return '\'';
    case VirtualKeyOem102:
      return '\\';
    default:
      return 0;
  }
}

namespace {

// The letter keys' scan codes, 'a' to 'z'.
constexpr int kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct PunctuationKey {
  char plain, shifted;
  int scanCode, virtualKey;
};
constexpr PunctuationKey kPunctuation[] = {
    {'1', '!', 2, '1'},
    {'2', '@', 3, '2'},
    {'3', '#', 4, '3'},
    {'4', '$', 5, '4'},
    {'5', '%', 6, '5'},
    {'6', '^', 7, '6'},
    {'7', '&', 8, '7'},
    {'8', '*', 9, '8'},
    {'9', '(', 10, '9'},
    {'0', ')', 11, '0'},
    {'-', '_', 12, VirtualKeyOemMinus},
    {'=', '+', 13, VirtualKeyOemPlus},
    {'[', '{', 26, VirtualKeyOem4},
    {']', '}', 27, VirtualKeyOem6},
    {';', ':', 39, VirtualKeyOem1},
    {'\'', '"', 40, VirtualKeyOem7},
    {'`', '~', 41, VirtualKeyOem3},
    {'\\', '|', 43, VirtualKeyOem5},
    {',', '<', 51, VirtualKeyOemComma},
    {'.', '>', 52, VirtualKeyOemPeriod},
    {'/', '?', 53, VirtualKeyOem2},
};

}  // namespace

KeyPosition KeyOfCharacter(int c) {
  if (c >= 'a' && c <= 'z') return {kLetterScanCodes[c - 'a'], 'A' + (c - 'a'), false};
  if (c >= 'A' && c <= 'Z') return {kLetterScanCodes[c - 'A'], c, true};
  if (c == ' ') return {ScanCodeSpace, VirtualKeySpace, false};
  for (const PunctuationKey& key : kPunctuation) {
    if (c == key.plain) return {key.scanCode, key.virtualKey, false};
    if (c == key.shifted) return {key.scanCode, key.virtualKey, true};
  }
  return {0, 0, false};
}

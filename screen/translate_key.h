// Key codes and the translation of one key event (character, scan code, virtual key, modifiers)
// into the code it stores, or none.
#pragma once

#include <cstdint>

// A key code is a character code 0-255, or an extended code 255 + 256 x the key's second byte.
inline constexpr std::int32_t NoKeyCode = -1;
constexpr std::int32_t ExtendedKeyCode(int secondByte) { return 255 + 256 * secondByte; }
// What Alt+F4 gives, and what a close request stores.
inline constexpr std::int32_t CloseRequestKey = ExtendedKeyCode(107);
static_assert(CloseRequestKey == 27647);

// The modifiers that go with every key event.
inline constexpr std::uint32_t RightAltModifier = 0x01;
inline constexpr std::uint32_t LeftAltModifier = 0x02;
inline constexpr std::uint32_t RightCtrlModifier = 0x04;
inline constexpr std::uint32_t LeftCtrlModifier = 0x08;
inline constexpr std::uint32_t ShiftModifier = 0x10;
inline constexpr std::uint32_t EnhancedKeyModifier = 0x100;  // grey keys, keypad Enter and slash
inline constexpr std::uint32_t AltModifiers = RightAltModifier | LeftAltModifier;
inline constexpr std::uint32_t CtrlModifiers = RightCtrlModifier | LeftCtrlModifier;

// Virtual keys, in the PC's numbering ('0'-'9' and 'A'-'Z' are the digit and letter keys).
inline constexpr int VirtualKeyBackspace = 0x08;
inline constexpr int VirtualKeyTab = 0x09;
inline constexpr int VirtualKeyClear = 0x0C;  // keypad 5 with Num Lock off
inline constexpr int VirtualKeyEnter = 0x0D;
inline constexpr int VirtualKeyShift = 0x10;
inline constexpr int VirtualKeyControl = 0x11;
inline constexpr int VirtualKeyAlt = 0x12;
inline constexpr int VirtualKeyPause = 0x13;
inline constexpr int VirtualKeyCapsLock = 0x14;
inline constexpr int VirtualKeyEscape = 0x1B;
inline constexpr int VirtualKeySpace = 0x20;
inline constexpr int VirtualKeyPageUp = 0x21;
inline constexpr int VirtualKeyPageDown = 0x22;
inline constexpr int VirtualKeyEnd = 0x23;
inline constexpr int VirtualKeyHome = 0x24;
inline constexpr int VirtualKeyLeft = 0x25;
inline constexpr int VirtualKeyUp = 0x26;
inline constexpr int VirtualKeyRight = 0x27;
inline constexpr int VirtualKeyDown = 0x28;
inline constexpr int VirtualKeyPrintScreen = 0x2C;
inline constexpr int VirtualKeyInsert = 0x2D;
inline constexpr int VirtualKeyDelete = 0x2E;
inline constexpr int VirtualKeyLeftWindows = 0x5B;
inline constexpr int VirtualKeyRightWindows = 0x5C;
inline constexpr int VirtualKeyApplications = 0x5D;
inline constexpr int VirtualKeyNumpad0 = 0x60;  // to 0x69 for keypad 9
inline constexpr int VirtualKeyMultiply = 0x6A;
inline constexpr int VirtualKeyAdd = 0x6B;
inline constexpr int VirtualKeySeparator = 0x6C;
inline constexpr int VirtualKeySubtract = 0x6D;
inline constexpr int VirtualKeyDecimal = 0x6E;
inline constexpr int VirtualKeyDivide = 0x6F;
inline constexpr int VirtualKeyF1 = 0x70;  // to 0x7B for F12
inline constexpr int VirtualKeyF4 = 0x73;
inline constexpr int VirtualKeyF10 = 0x79;
inline constexpr int VirtualKeyNumLock = 0x90;
inline constexpr int VirtualKeyScrollLock = 0x91;
inline constexpr int VirtualKeyOem1 = 0xBA;     // ;:
inline constexpr int VirtualKeyOemPlus = 0xBB;  // =+
inline constexpr int VirtualKeyOemComma = 0xBC;
inline constexpr int VirtualKeyOemMinus = 0xBD;
inline constexpr int VirtualKeyOemPeriod = 0xBE;
inline constexpr int VirtualKeyOem2 = 0xBF;    // /?
inline constexpr int VirtualKeyOem3 = 0xC0;    // `~
inline constexpr int VirtualKeyOem4 = 0xDB;    // [{
inline constexpr int VirtualKeyOem5 = 0xDC;    // \|
inline constexpr int VirtualKeyOem6 = 0xDD;    // ]}
inline constexpr int VirtualKeyOem7 = 0xDE;    // '"
inline constexpr int VirtualKeyOem102 = 0xE2;  // the extra key beside left Shift

// PC scan codes of the keys named elsewhere.
inline constexpr int ScanCodeEscape = 1;
inline constexpr int ScanCodeBackspace = 14;
inline constexpr int ScanCodeTab = 15;
inline constexpr int ScanCodeEnter = 28;
inline constexpr int ScanCodeSpace = 57;
inline constexpr int ScanCodeF1 = 59;  // to 68 for F10
inline constexpr int ScanCodeF4 = 62;
inline constexpr int ScanCodeF11 = 87;
inline constexpr int ScanCodeF12 = 88;

// Table entries: 0 no code, up to 255 a character code, above that an extended code whose second
// byte is the entry's high byte.
enum KeyColumn { PlainColumn, ShiftColumn, CtrlColumn, AltColumn };
inline constexpr int ScanCodeRows = 89;
extern const std::uint16_t ScanCodeTable[ScanCodeRows][4];

struct EnhancedKeyRow {
  int scanCode;
  std::uint16_t codes[4];
};
inline constexpr int EnhancedKeyRows = 12;
extern const EnhancedKeyRow EnhancedKeyTable[EnhancedKeyRows];

// The code a key event gives, or NoKeyCode. The character is the byte the key typed, 0 if none.
// The key's own character comes from Platform().virtualKeyToChar.
std::int32_t TranslateKey(int character, int scanCode, int virtualKey, std::uint32_t modifiers);

// TranslateKey and its tables: which key events give a code, and which code.
#include <gtest/gtest.h>

#include "platform/shared/virtual_keys.h"
#include "screen/keys/translate_key.h"
#include "support/case_name.h"
#include "support/fake_console.h"

namespace {

// Checks the way from a key event to its code at two levels. The parameterised cases send whole
// events through TranslateKey and compare the result, while the plain tests read ScanCodeTable row
// by row and query VirtualKeyToChar directly. The levels meet in the number format: the table
// keeps an extended key's byte in the high half of an entry, and the cases name the same byte
// through X(). No test depends on another, so they can run in any order.
constexpr std::uint32_t kShift = ShiftModifier, kCtrl = LeftCtrlModifier, kAlt = LeftAltModifier,
                        kEnh = ExtendedKeyModifier;

struct TranslateCase {
  const char* name;
  // A character of 0 means that the event carries none. Otherwise it already reflects the
  // modifiers, so Ctrl+A arrives as 1 and Ctrl+Enter as 10. The scan code alone does not settle
  // the key: 72 comes with VirtualKeyUp or, with NumLock on, with VirtualKeyNumpad0 + 8.
  int character, scanCode, virtualKey;
  // Flags joined with |. Where several are held, Alt wins over Ctrl and Ctrl over Shift: F1 with
  // Alt and Ctrl gives X(0x68), with Ctrl and Shift X(0x5E).
  std::uint32_t modifiers;
  std::int32_t expected;
};

class TranslateKeyTable : public testing::TestWithParam<TranslateCase> {
 protected:
  // GoogleTest builds a new fixture for each case, so no screen state passes from one case to the
  // next.
  FakeConsole console;
};

TEST_P(TranslateKeyTable, GivesTheKeysCode) {
  const TranslateCase& c = GetParam();
  EXPECT_EQ(TranslateKey(console.Screen(), c.character, c.scanCode, c.virtualKey, c.modifiers),
            c.expected);
}

// Takes the high byte of a table entry: row 59 holds 0x3B00 for plain F1, and the F1 case expects
// X(0x3B).
constexpr std::int32_t X(int secondByte) { return ExtendedKeyCode(secondByte); }

// Some cases differ only in one input, and the pair shows the rule. Alt with 'a' on scan code 30
// gives X(0x1E) because 'a' (97) is in that row, but Alt with 0xA4 gives 0xA4, which the row does
// not hold. Alt on scan code 72 gives NoKeyCode, as the row's Alt entry is 0, yet with kEnh it
// gives X(0x98). Shift with kEnh there still gives X(0x48), not the '8' of the row's Shift column.
INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateKeyTable,
    testing::Values(
        // Characters: the key's own character, in each column.
        TranslateCase{"Esc", 27, 1, VirtualKeyEscape, 0, 27},
        TranslateCase{"AltEsc", 27, 1, VirtualKeyEscape, kAlt, X(0x01)},
        TranslateCase{"Tab", 9, 15, VirtualKeyTab, 0, 9},
        TranslateCase{"ShiftTab", 9, 15, VirtualKeyTab, kShift, X(0x0F)},
        TranslateCase{"CtrlTab", 9, 15, VirtualKeyTab, kCtrl, X(0x94)},
        TranslateCase{"Enter", 13, 28, VirtualKeyEnter, 0, 13},
        TranslateCase{"CtrlEnter", 10, 28, VirtualKeyEnter, kCtrl, 10},
        TranslateCase{"AltEnter", 13, 28, VirtualKeyEnter, kAlt, X(0x1C)},
        TranslateCase{"LetterA", 'a', 30, 'A', 0, 'a'},
        TranslateCase{"ShiftA", 'A', 30, 'A', kShift, 'A'},
        TranslateCase{"CtrlA", 1, 30, 'A', kCtrl, 1},
        TranslateCase{"AltA", 'a', 30, 'A', kAlt, X(0x1E)},
        TranslateCase{"AltCapitalA", 'A', 30, 'A', kAlt | kShift, X(0x1E)},
        TranslateCase{"RightAltA", 'a', 30, 'A', RightAltModifier, X(0x1E)},
        TranslateCase{"Space", ' ', 57, VirtualKeySpace, 0, ' '},
        TranslateCase{"AltSpace", ' ', 57, VirtualKeySpace, kAlt, ' '},
        TranslateCase{"ShiftDigit", '!', 2, '1', kShift, '!'},
        // Keys without a character: only a table entry gives a code.
        TranslateCase{"F1", 0, 59, VirtualKeyF1, 0, X(0x3B)},
        TranslateCase{"ShiftF1", 0, 59, VirtualKeyF1, kShift, X(0x54)},
        TranslateCase{"CtrlF1", 0, 59, VirtualKeyF1, kCtrl, X(0x5E)},
        TranslateCase{"AltF1", 0, 59, VirtualKeyF1, kAlt, X(0x68)},
        TranslateCase{"AltCtrlF1UsesAlt", 0, 59, VirtualKeyF1, kAlt | kCtrl, X(0x68)},
        TranslateCase{"CtrlShiftF1UsesCtrl", 0, 59, VirtualKeyF1, kCtrl | kShift, X(0x5E)},
        TranslateCase{"AltF4IsTheCloseRequest", 0, 62, VirtualKeyF4, kAlt, CloseRequestKey},
        TranslateCase{"F10", 0, 68, VirtualKeyF10, 0, X(0x44)},
        TranslateCase{"F11", 0, 87, VirtualKeyF1 + 10, 0, X(0x85)},
        TranslateCase{"AltF12", 0, 88, VirtualKeyF1 + 11, kAlt, X(0x8C)},
        TranslateCase{"Keypad8NumLockOff", 0, 72, VirtualKeyUp, 0, X(0x48)},
        TranslateCase{"Keypad8NumLockOn", '8', 72, VirtualKeyNumpad0 + 8, 0, '8'},
        TranslateCase{"CtrlKeypad8", 0, 72, VirtualKeyUp, kCtrl, X(0x8D)},
        TranslateCase{"AltKeypad8GivesNone", 0, 72, VirtualKeyUp, kAlt, NoKeyCode},
        TranslateCase{"AltKeypad5", 0, 76, VirtualKeyClear, kAlt, X(0x4C)},
        // The extended keyboard's keys.
        TranslateCase{"Up", 0, 72, VirtualKeyUp, kEnh, X(0x48)},
        TranslateCase{"ShiftUp", 0, 72, VirtualKeyUp, kEnh | kShift, X(0x48)},
        TranslateCase{"CtrlUp", 0, 72, VirtualKeyUp, kEnh | kCtrl, X(0x8D)},
        TranslateCase{"AltUp", 0, 72, VirtualKeyUp, kEnh | kAlt, X(0x98)},
        TranslateCase{"Delete", 0, 83, VirtualKeyDelete, kEnh, X(0x53)},
        TranslateCase{"CtrlPageDown", 0, 81, VirtualKeyPageDown, kEnh | kCtrl, X(0x76)},
        TranslateCase{"KeypadEnterWithoutCharacter", 0, 28, VirtualKeyEnter, kEnh, 13},
        TranslateCase{"KeypadEnterTyped", 13, 28, VirtualKeyEnter, kEnh, 13},
        TranslateCase{"AltKeypadEnter", 0, 28, VirtualKeyEnter, kEnh | kAlt, X(0xA6)},
        TranslateCase{"KeypadSlashTyped", '/', 53, VirtualKeyDivide, kEnh, '/'},
        TranslateCase{"CtrlKeypadSlash", 0, 53, VirtualKeyDivide, kEnh | kCtrl, X(0x95)},
        TranslateCase{"EnhancedKeyNotInTable", 0, 91, VirtualKeyLeftWindows, kEnh, NoKeyCode},
        TranslateCase{"RightCtrlAlone", 0, 29, VirtualKeyControl, kEnh | RightCtrlModifier,
                      NoKeyCode},
        // The own-character rule: a key that the layout gave another character types it.
        TranslateCase{"CyrillicOnKeyA", 0xA4, 30, 'A', 0, 0xA4},
        TranslateCase{"AltCyrillicOnKeyA", 0xA4, 30, 'A', kAlt, 0xA4},
        TranslateCase{"CtrlWithOtherCharacter", '=', 59, VirtualKeyF1, kCtrl, '='},
        // Scan codes past the table: the character or nothing.
        TranslateCase{"BeyondTableWithCharacter", 'x', 91, 0, 0, 'x'},
        TranslateCase{"BeyondTableWithout", 0, 91, 0, kAlt, NoKeyCode},
        // Modifier and lock keys alone never give a code.
        TranslateCase{"ShiftAlone", 0, 42, VirtualKeyShift, kShift, NoKeyCode},
        TranslateCase{"RightShiftAlone", 0, 54, VirtualKeyShift, kShift, NoKeyCode},
        TranslateCase{"CtrlAlone", 0, 29, VirtualKeyControl, kCtrl, NoKeyCode},
        TranslateCase{"AltAlone", 0, 56, VirtualKeyAlt, kAlt, NoKeyCode},
        TranslateCase{"CapsLock", 0, 58, VirtualKeyCapsLock, 0, NoKeyCode},
        TranslateCase{"NumLock", 0, 69, VirtualKeyNumLock, 0, NoKeyCode},
        TranslateCase{"ScrollLock", 0, 70, VirtualKeyScrollLock, 0, NoKeyCode}),
    CaseName());

struct TableRow {
  int scanCode;
  // An entry up to 255 is a character, a larger one has the extended byte in its high half, and 0
  // means no code. The initialisers below rely on this field order.
  std::uint16_t plain, shift, ctrl, alt;
};

// Row 62 holds 0x6B00 for Alt although TranslateKey answers Alt+F4 with CloseRequestKey, so that
// answer does not come from the table.
TEST(ScanCodeTable, HoldsTheTellingRowsExactly) {
  const TableRow rows[] = {
      {1, 27, 27, 27, 0x0100},
      {15, 9, 0x0F00, 0x9400, 0x0F00},
      {28, 13, 13, 10, 0x1C00},
      {30, 97, 65, 1, 0x1E00},
      {57, 32, 32, 32, 32},
      {59, 0x3B00, 0x5400, 0x5E00, 0x6800},
      {62, 0x3E00, 0x5700, 0x6100, 0x6B00},
      {68, 0x4400, 0x5D00, 0x6700, 0x7100},
      {72, 0x4800, 56, 0x8D00, 0},
      {76, 0x4C00, 53, 0x8F00, 0x4C00},
      {87, 0x8500, 0x8700, 0x8900, 0x8B00},
      {88, 0x8600, 0x8800, 0x8A00, 0x8C00},
  };
  for (const TableRow& r : rows) {
    const std::uint16_t* entry = ScanCodeTable[r.scanCode];
    // Columns are read through their named constants, so the check does not assume their order
    // within a row.
    EXPECT_EQ(entry[PlainColumn], r.plain) << "scan code " << r.scanCode;
    EXPECT_EQ(entry[ShiftColumn], r.shift) << "scan code " << r.scanCode;
    EXPECT_EQ(entry[CtrlColumn], r.ctrl) << "scan code " << r.scanCode;
    EXPECT_EQ(entry[AltColumn], r.alt) << "scan code " << r.scanCode;
  }
}

TEST(ScanCodeTable, ModifierLockAndUnusedRowsAreEmptyAndEveryOtherKeyHasItsPlainCode) {
  // Row 0 belongs to no key here, 29 to 70 are the modifier and lock keys of the cases above, and
  // 84 to 86 lie between Delete (83) and F11 (87).
  const int empty[] = {0, 29, 42, 54, 56, 58, 69, 70, 84, 85, 86};
  // The loop runs to ScanCodeRows, so a row added to the table fails here until it is either
  // filled or listed as empty.
  for (int scanCode = 0; scanCode < ScanCodeRows; ++scanCode) {
    const bool shouldBeEmpty =
        std::find(std::begin(empty), std::end(empty), scanCode) != std::end(empty);
    const std::uint16_t* entry = ScanCodeTable[scanCode];
    if (shouldBeEmpty) {
      for (int column = 0; column < 4; ++column)
        EXPECT_EQ(entry[column], 0) << "scan code " << scanCode << " column " << column;
    } else {
      // Only the plain and Shift entries must be filled. Ctrl and Alt may be 0 for a real key, as
      // Alt is in row 72.
      EXPECT_NE(entry[PlainColumn], 0) << "scan code " << scanCode;
      EXPECT_NE(entry[ShiftColumn], 0) << "scan code " << scanCode;
    }
    // Entries up to 255 count as 0 and pass. For larger ones the low byte is tested: 0x3B00 gives
    // 0, while 0x3B01 would give 1 and fail.
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(entry[column] > 255 ? entry[column] & 0xFF : 0, 0)
          << "an extended entry's low byte is 0: scan code " << scanCode;
  }
}

TEST(VirtualKeyToChar, GivesTheUnshiftedCharacterOfAUsKeyboard) {
  // Letters come back as capitals, equal to their virtual key codes, even though no Shift is
  // involved.
  EXPECT_EQ(VirtualKeyToChar('A'), 'A');
  EXPECT_EQ(VirtualKeyToChar('Z'), 'Z');
  EXPECT_EQ(VirtualKeyToChar('7'), '7');
  EXPECT_EQ(VirtualKeyToChar(VirtualKeyOem1), ';');
  EXPECT_EQ(VirtualKeyToChar(VirtualKeyOem7), '\'');
  EXPECT_EQ(VirtualKeyToChar(VirtualKeyNumpad0 + 3), '3');
  EXPECT_EQ(VirtualKeyToChar(VirtualKeyTab), 9);
  // Keys that type nothing give 0, the same value that marks a missing character in TranslateCase.
  EXPECT_EQ(VirtualKeyToChar(VirtualKeyF1), 0);
  EXPECT_EQ(VirtualKeyToChar(VirtualKeyUp), 0);
  EXPECT_EQ(VirtualKeyToChar(VirtualKeyShift), 0);
}

}  // namespace

// The terminal's key parser: bytes and escape sequences to key events.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/terminal/terminal_keys.h"
#include "screen/keys/translate_key.h"
#include "support/case_name.h"

namespace {

// Feeds byte strings to ParseTerminalKey and compares the events it returns with expected keys.
// Parse makes one call and turns the event into a Key, and ParseAll repeats it with noMore set
// until the string is used up. The table of cases goes through ParseAll, so it shows what input
// means once it has ended. The tests after it also call Parse with noMore false, where a return of
// 0 means the parser is waiting. The last two use generators with fixed seeds, so a failing round
// comes back on the next run.
constexpr std::uint32_t kShift = ShiftModifier, kCtrl = LeftCtrlModifier, kAlt = LeftAltModifier,
                        kEnh = ExtendedKeyModifier;

// The part of an event that differs from key to key. Initialisers are positional: character, scan
// code, virtual key, modifiers, so {'!', 2, '1', kShift} is the character ! typed on the 1 key
// with Shift.
struct Key {
  int character, scanCode, virtualKey;
  std::uint32_t modifiers;
  // Compares all four fields, and lets whole vectors of keys be compared with EXPECT_EQ.
  bool operator==(const Key&) const = default;
};

// GoogleTest prints keys with this when a comparison fails. std::hex stays set on a stream, so
// std::dec at the end keeps later numbers decimal.
std::ostream& operator<<(std::ostream& out, const Key& k) {
  return out << "{char " << k.character << ", scan " << k.scanCode << ", vk 0x" << std::hex
             << k.virtualKey << ", mods 0x" << k.modifiers << std::dec << "}";
}

// Returns how many bytes one call took. The key is filled in even when isKey comes back false, so
// check isKey before relying on it.
int Parse(const std::string& bytes, bool noMore, Key* key, bool* isKey) {
  ConsoleKeyEvent event{};
  const int used = ParseTerminalKey(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    static_cast<int>(bytes.size()), noMore, &event, isKey);
  // Checked only for real keys, since a sequence can also be taken without giving one, as
  // LateCursorReport is.
  if (*isKey) {
    EXPECT_TRUE(event.keyDown);
    EXPECT_EQ(event.repeatCount, 1);
  }
  *key = Key{event.character, event.scanCode, event.virtualKey, event.modifiers};
  return used;
}

// Everything the bytes give once no more bytes will come.
std::vector<Key> ParseAll(std::string bytes) {
  std::vector<Key> keys;
  // Each pass must shorten the string, or the loop would not end.
  while (!bytes.empty()) {
    Key key{};
    bool isKey = false;
    // With noMore true, a lone Esc or a cut sequence has to be settled now instead of returning 0.
    const int used = Parse(bytes, true, &key, &isKey);
    // A count of 0 would loop forever, and erase would quietly clamp one past the end, so both are
    // reported here. The keys found so far are still returned.
    if (used < 1 || used > static_cast<int>(bytes.size())) {
      ADD_FAILURE() << "took " << used << " of " << bytes.size() << " bytes";
      break;
    }
    if (isKey) keys.push_back(key);
    bytes.erase(0, static_cast<size_t>(used));
  }
  return keys;
}

// Besides the Esc key itself, this is what the cases expect for unknown or broken escape
// sequences.
const Key kEsc{27, 1, VirtualKeyEscape, 0};
const Key kUp{0, 72, VirtualKeyUp, kEnh};
const Key kHome{0, 71, VirtualKeyHome, kEnh};
const Key kEnd{0, 79, VirtualKeyEnd, kEnh};
// Takes n from 1 to 12. Scan codes run on from F1 only up to F10, so F11 and F12 have their own
// constants, while virtual keys run through all twelve: F(12) is VirtualKeyF1 + 11.
Key F(int n, std::uint32_t modifiers = 0) {
  const int scan = n <= 10 ? ScanCodeF1 + n - 1 : n == 11 ? ScanCodeF11 : ScanCodeF12;
  return Key{0, scan, VirtualKeyF1 + n - 1, modifiers};
}
// Works on a copy, so the shared constants stay as they are. Modifiers are added to those present:
// With(kUp, kAlt) keeps kEnh.
Key With(Key key, std::uint32_t modifiers) {
  key.modifiers |= modifiers;
  return key;
}

// An empty keys list means the bytes must be taken without giving a key. Bytes set from a literal
// end at its first zero byte.
struct ParserCase {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

class TerminalKeyForms : public testing::TestWithParam<ParserCase> {};

TEST_P(TerminalKeyForms, GiveTheirKeys) { EXPECT_EQ(ParseAll(GetParam().bytes), GetParam().keys); }

// Some literals are split, as in "\x1b" "a", because a hex escape would swallow the a as another
// digit. Modifier parameters are one more than a sum of bits: 6 is 1 + 4 + 1, Ctrl and Shift, and
// 9 is 1 + 8, Meta, expected as Alt. Cyrillic letters arrive as UTF-8 and are expected as code
// page 866 values, such as 0xE4 for ф; a character without one becomes a question mark.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalKeyForms,
    testing::Values(
        ParserCase{"Letter", "a", {{'a', 30, 'A', 0}}},
        ParserCase{"CapitalLetter", "A", {{'A', 30, 'A', kShift}}},
        ParserCase{"ShiftedDigit", "!", {{'!', 2, '1', kShift}}},
        ParserCase{"Punctuation", ";", {{';', 39, VirtualKeyOem1, 0}}},
        ParserCase{"Space", " ", {{' ', 57, VirtualKeySpace, 0}}},
        ParserCase{"Enter", "\r", {{13, 28, VirtualKeyEnter, 0}}},
        ParserCase{"EnterAsLineFeed", "\n", {{13, 28, VirtualKeyEnter, 0}}},
        ParserCase{"Tab", "\t", {{9, 15, VirtualKeyTab, 0}}},
        ParserCase{"BackspaceDelByte", "\x7f", {{8, 14, VirtualKeyBackspace, 0}}},
        ParserCase{"BackspaceCtrlH", "\x08", {{8, 14, VirtualKeyBackspace, 0}}},
        ParserCase{"CtrlC", "\x03", {{3, 46, 'C', kCtrl}}},
        ParserCase{"CtrlZ", "\x1a", {{26, 44, 'Z', kCtrl}}},
        ParserCase{"CtrlBackslash", "\x1c", {{28, 43, VirtualKeyOem5, kCtrl}}},
        ParserCase{"LoneEsc", "\x1b", {kEsc}}, ParserCase{"AltEsc", "\x1b\x1b", {With(kEsc, kAlt)}},
        ParserCase{"AltLetter",
                   "\x1b"
                   "a",
                   {{'a', 30, 'A', kAlt}}},
        ParserCase{"AltCtrlLetter", "\x1b\x01", {{1, 30, 'A', kCtrl | kAlt}}},
        ParserCase{"AltOpenBracket", "\x1b[", {{'[', 26, VirtualKeyOem4, kAlt}}},
        ParserCase{"AltCapitalO", "\x1bO", {{'O', 24, 'O', kShift | kAlt}}},
        ParserCase{"AltUp", "\x1b\x1b[A", {With(kUp, kAlt)}},
        ParserCase{"Cyrillic", "ф", {{0xE4, 0, 0, 0}}},
        ParserCase{"CyrillicCapital", "Ж", {{0x86, 0, 0, 0}}},
        ParserCase{"AltCyrillic", "\x1bё", {{0xF1, 0, 0, kAlt}}},
        ParserCase{"NoCodePage866Character", "€", {{'?', 0, 0, 0}}},
        ParserCase{"FourByteCharacter", "\xf0\x9f\x98\x80", {{'?', 0, 0, 0}}},
        ParserCase{"StrayByte", "\xff", {{'?', 0, 0, 0}}},
        ParserCase{"BrokenCharacter",
                   "\xd1"
                   "a",
                   {{'?', 0, 0, 0}, {'a', 30, 'A', 0}}},
        ParserCase{"OverlongCharacter", "\xc0\xaf", {{'?', 0, 0, 0}, {'?', 0, 0, 0}}},
        ParserCase{"CsiUp", "\x1b[A", {kUp}}, ParserCase{"Ss3Up", "\x1bOA", {kUp}},
        ParserCase{"Down", "\x1b[B", {{0, 80, VirtualKeyDown, kEnh}}},
        ParserCase{"Right", "\x1b[C", {{0, 77, VirtualKeyRight, kEnh}}},
        ParserCase{"Left", "\x1b[D", {{0, 75, VirtualKeyLeft, kEnh}}},
        ParserCase{"ShiftUp", "\x1b[1;2A", {With(kUp, kShift)}},
        ParserCase{"CtrlLeft", "\x1b[1;5D", {{0, 75, VirtualKeyLeft, kEnh | kCtrl}}},
        ParserCase{"AltRight", "\x1b[1;3C", {{0, 77, VirtualKeyRight, kEnh | kAlt}}},
        ParserCase{"MetaUpIsAlt", "\x1b[1;9A", {With(kUp, kAlt)}},
        ParserCase{"CtrlShiftUp", "\x1b[1;6A", {With(kUp, kCtrl | kShift)}},
        ParserCase{"HomeXterm", "\x1b[H", {kHome}}, ParserCase{"EndXterm", "\x1b[F", {kEnd}},
        ParserCase{"HomeSs3", "\x1bOH", {kHome}}, ParserCase{"HomeVt220", "\x1b[1~", {kHome}},
        ParserCase{"EndVt220", "\x1b[4~", {kEnd}}, ParserCase{"HomeRxvt", "\x1b[7~", {kHome}},
        ParserCase{"EndRxvt", "\x1b[8~", {kEnd}},
        ParserCase{"Insert", "\x1b[2~", {{0, 82, VirtualKeyInsert, kEnh}}},
        ParserCase{"Delete", "\x1b[3~", {{0, 83, VirtualKeyDelete, kEnh}}},
        ParserCase{"CtrlDelete", "\x1b[3;5~", {{0, 83, VirtualKeyDelete, kEnh | kCtrl}}},
        ParserCase{"PageUp", "\x1b[5~", {{0, 73, VirtualKeyPageUp, kEnh}}},
        ParserCase{"PageDown", "\x1b[6~", {{0, 81, VirtualKeyPageDown, kEnh}}},
        ParserCase{"F1Ss3", "\x1bOP", {F(1)}}, ParserCase{"F4Ss3", "\x1bOS", {F(4)}},
        ParserCase{"CtrlF1Xterm", "\x1b[1;5P", {F(1, kCtrl)}},
        ParserCase{"ShiftF3Xterm", "\x1b[1;2R", {F(3, kShift)}},
        ParserCase{"F1OldModifierForm", "\x1bO5P", {F(1, kCtrl)}},
        ParserCase{"F1Vt220", "\x1b[11~", {F(1)}}, ParserCase{"F5", "\x1b[15~", {F(5)}},
        ParserCase{"F6", "\x1b[17~", {F(6)}}, ParserCase{"F10", "\x1b[21~", {F(10)}},
        ParserCase{"F11", "\x1b[23~", {F(11)}}, ParserCase{"F12", "\x1b[24~", {F(12)}},
        ParserCase{"ShiftF12", "\x1b[24;2~", {F(12, kShift)}},
        ParserCase{"F1LinuxConsole", "\x1b[[A", {F(1)}},
        ParserCase{"F5LinuxConsole", "\x1b[[E", {F(5)}},
        ParserCase{"Keypad5", "\x1b[E", {{0, 76, VirtualKeyClear, 0}}},
        ParserCase{"ShiftTab", "\x1b[Z", {{9, 15, VirtualKeyTab, kShift}}},
        ParserCase{"KeypadEnter", "\x1bOM", {{13, 28, VirtualKeyEnter, kEnh}}},
        ParserCase{"KeypadZero", "\x1bOp", {{'0', 82, VirtualKeyNumpad0, 0}}},
        ParserCase{"KeypadStar", "\x1bOj", {{'*', 55, VirtualKeyMultiply, 0}}},
        ParserCase{"CsiUCtrlA", "\x1b[97;5u", {{1, 30, 'A', kCtrl}}},
        ParserCase{"ModifyOtherKeysCtrlA", "\x1b[27;5;97~", {{1, 30, 'A', kCtrl}}},
        // Sequences this parser does not know are one key press each.
        ParserCase{"UnknownTilde", "\x1b[99~", {kEsc}},
        ParserCase{"UnknownFinal", "\x1b[5n", {kEsc}},
        ParserCase{"PrivateReport", "\x1b[?1;2c", {kEsc}},
        ParserCase{"MouseReport", "\x1b[<0;10;5M", {kEsc}},
        ParserCase{"UnknownSs3", "\x1bOz", {kEsc}},
        ParserCase{"LateCursorReport", "\x1b[12;40R", {}},
        // Broken sequences: what came is one key, and what broke it goes on as itself.
        ParserCase{"CsiBrokenByControl", "\x1b[1;\x03", {kEsc, {3, 46, 'C', kCtrl}}},
        ParserCase{"CsiBrokenByEsc", "\x1b[1\x1b[A", {kEsc, kUp}},
        ParserCase{"CsiCutShort", "\x1b[1;5", {kEsc}}, ParserCase{"Ss3CutShort", "\x1bO5", {kEsc}},
        ParserCase{"LinuxConsoleCutShort", "\x1b[[", {kEsc}},
        ParserCase{"TwoKeys", "\x1b[Aa", {kUp, {'a', 30, 'A', 0}}}),
    CaseName());

TEST(TerminalKeyParser, WaitsForTheRestOfASequenceUntilNoMoreBytesWillCome) {
  // Covers cut escape sequences, cut UTF-8 characters, and both together, as in Esc followed by
  // the first byte of a two-byte letter.
  const std::string prefixes[] = {"\x1b",   "\x1b[",    "\x1b[1;5",  "\x1bO",
                                  "\x1bO5", "\x1b\x1b", "\x1b\x1b[", "\x1b[[",
                                  "\xd1",   "\xe2\x82", "\x1b\xd1"};
  for (const std::string& prefix : prefixes) {
    Key key{};
    // Starts true so that the check below proves the parser clears it.
    bool isKey = true;
    EXPECT_EQ(Parse(prefix, false, &key, &isKey), 0) << "prefix of " << prefix.size() << " bytes";
    EXPECT_FALSE(isKey);
    // The same bytes are now final and must be taken whole as one key: Esc and [ become Alt+[.
    EXPECT_EQ(Parse(prefix, true, &key, &isKey), static_cast<int>(prefix.size()));
    EXPECT_TRUE(isKey);
  }
}

TEST(TerminalKeyParser, AnOverlongSequenceIsCutAtItsLimit) {
  // 102 bytes of parameters with no final byte.
  const std::string bytes = "\x1b[" + std::string(100, '1');
  Key key{};
  bool isKey = false;
  // More bytes are still allowed here, so only a length limit can make the parser stop waiting.
  const int used = Parse(bytes, false, &key, &isKey);
  EXPECT_GT(used, 0) << "a sequence that never ends must not hold the input";
  EXPECT_LE(used, 32);
  EXPECT_EQ(key, kEsc);
}

TEST(TerminalKeyParser, ConcatenatedSequencesGiveExactlyOneKeyEach) {
  // Complete forms that cannot merge with their neighbours (no lone Esc).
  const std::vector<std::pair<std::string, Key>> forms = {
      {"a", {'a', 30, 'A', 0}},
      {"\r", {13, 28, VirtualKeyEnter, 0}},
      {"\x1b[A", kUp},
      {"\x1bOH", kHome},
      {"\x1b[1;5P", F(1, kCtrl)},
      {"\x1b[24;2~", F(12, kShift)},
      {"\x1b"
       "a",
       {'a', 30, 'A', kAlt}},
      {"ф", {0xE4, 0, 0, 0}},
      {"\x1b[99~", kEsc},
      {"\x1b[[B", F(2)},
      {"\x1b\x1b[A", With(kUp, kAlt)},
      {"\x03", {3, 46, 'C', kCtrl}},
  };
  std::mt19937 random(866);
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    std::vector<Key> expected;
    // From 1 to 20 forms in a row.
    const int count = 1 + static_cast<int>(random() % 20);
    for (int i = 0; i < count; ++i) {
      const auto& form = forms[random() % forms.size()];
      bytes += form.first;
      expected.push_back(form.second);
    }
    // Fails if neighbouring forms merge, or if one splits, disappears or changes place.
    ASSERT_EQ(ParseAll(bytes), expected) << "round " << round;
  }
}

TEST(TerminalKeyParser, RandomBytesAreAllTakenAndNeverGiveMoreKeysThanBytes) {
  std::mt19937 random(1251);
  for (int round = 0; round < 5000; ++round) {
    // From 1 to 48 bytes, never empty.
    std::string bytes(1 + random() % 48, '\0');
    for (char& b : bytes) {
      // Mostly the bytes sequences are made of, so that broken sequences come up often.
      const unsigned pick = random() % 4;
      // A quarter of the bytes are Esc, a quarter come from the 25 listed characters, and the rest
      // take any value from 0 to 255. The 25 must match the length of that literal: a larger
      // number would reach its terminating zero or beyond.
      b = static_cast<char>(pick == 0   ? 0x1b
                            : pick == 1 ? "[O;0123456789~ABCDHFPQRSu"[random() % 25]
                                        : random() % 256);
    }
    // With more bytes possibly to come, a parse takes nothing or a part of what is there.
    Key key{};
    bool isKey = false;
    const int used = Parse(bytes, false, &key, &isKey);
    // Zero is allowed here, since the random bytes may end inside a sequence.
    ASSERT_GE(used, 0);
    ASSERT_LE(used, static_cast<int>(bytes.size()));
    // ParseAll also fails the test itself if a step takes nothing or more than is left, so this
    // line checks progress on broken input as well as the number of keys.
    ASSERT_LE(ParseAll(bytes).size(), bytes.size());
  }
}

}  // namespace

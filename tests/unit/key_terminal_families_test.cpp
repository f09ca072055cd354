// The keys of each terminal family as that family sends them: every sequence, plain and with
// Shift, Ctrl, Alt and their pairs, is one key with its modifiers, taken at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"
#include "screen/keys/translate_key.h"

namespace {

constexpr std::uint32_t kShift = ShiftModifier, kCtrl = LeftCtrlModifier, kAlt = LeftAltModifier;

struct Key {
  const char* name;
  int scanCode, virtualKey;
  bool extended;
};

const Key kUp{"Up", 72, VirtualKeyUp, true}, kDown{"Down", 80, VirtualKeyDown, true},
    kRight{"Right", 77, VirtualKeyRight, true}, kLeft{"Left", 75, VirtualKeyLeft, true},
    kHome{"Home", 71, VirtualKeyHome, true}, kEnd{"End", 79, VirtualKeyEnd, true},
    kInsert{"Insert", 82, VirtualKeyInsert, true}, kDelete{"Delete", 83, VirtualKeyDelete, true},
    kPageUp{"PageUp", 73, VirtualKeyPageUp, true},
    kPageDown{"PageDown", 81, VirtualKeyPageDown, true};
Key F(int n) {
  static const char* const names[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                      "F7", "F8", "F9", "F10", "F11", "F12"};
  return {names[n - 1], n <= 10 ? 58 + n : 76 + n, VirtualKeyF1 + n - 1, false};
}

// The seven sets a test presses each key with.
const std::uint32_t kModifierSets[] = {
    0, kShift, kCtrl, kAlt, kShift | kCtrl, kShift | kAlt, kCtrl | kAlt};

struct Case {
  std::string family, bytes;
  Key key;
  std::uint32_t modifiers;
};

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
std::string Parameter(std::uint32_t modifiers) {
  return std::to_string(1 + ((modifiers & kShift) ? 1 : 0) + ((modifiers & kAlt) ? 2 : 0) +
                        ((modifiers & kCtrl) ? 4 : 0));
}

struct LetterKey {
  Key key;
  char final;
};
struct NumberKey {
  Key key;
  int number;
};

const LetterKey kXtermLetterKeys[] = {{kUp, 'A'},   {kDown, 'B'}, {kRight, 'C'}, {kLeft, 'D'},
                                      {kHome, 'H'}, {kEnd, 'F'},  {F(1), 'P'},   {F(2), 'Q'},
                                      {F(3), 'R'},  {F(4), 'S'}};
const NumberKey kVt220Keys[] = {
    {kHome, 1}, {kInsert, 2}, {kDelete, 3}, {kEnd, 4},   {kPageUp, 5}, {kPageDown, 6},
    {F(1), 11}, {F(2), 12},   {F(3), 13},   {F(4), 14},  {F(5), 15},   {F(6), 17},
    {F(7), 18}, {F(8), 19},   {F(9), 20},   {F(10), 21}, {F(11), 23},  {F(12), 24}};

std::vector<Case> XtermCases(const std::string& family) {
  std::vector<Case> cases;
  for (const LetterKey& k : kXtermLetterKeys) {
    for (std::uint32_t m : kModifierSets) {
      const std::string csi =
          m == 0 ? std::string("\x1b[") + k.final : "\x1b[1;" + Parameter(m) + k.final;
      cases.push_back({family, csi, k.key, m});
      // The same key in application mode, and with Alt sent as Esc in front.
      if (m == 0) cases.push_back({family, std::string("\x1bO") + k.final, k.key, 0});
      if (m == 0) cases.push_back({family, std::string("\x1b\x1bO") + k.final, k.key, kAlt});
    }
  }
  for (const NumberKey& k : kVt220Keys) {
    for (std::uint32_t m : kModifierSets) {
      const std::string n = std::to_string(k.number);
      cases.push_back(
          {family, m == 0 ? "\x1b[" + n + "~" : "\x1b[" + n + ";" + Parameter(m) + "~", k.key, m});
    }
  }
  return cases;
}

// Terminals without modifier parameters: Alt comes as Esc in front.
std::vector<Case> Vt220Cases(const std::string& family, const std::vector<NumberKey>& keys) {
  std::vector<Case> cases;
  for (const NumberKey& k : keys) {
    const std::string bytes = "\x1b[" + std::to_string(k.number) + "~";
    cases.push_back({family, bytes, k.key, 0});
    cases.push_back({family, "\x1b" + bytes, k.key, kAlt});
  }
  for (const LetterKey& k : kXtermLetterKeys) {
    if (k.key.name[0] == 'F' || k.key.virtualKey == VirtualKeyHome ||
        k.key.virtualKey == VirtualKeyEnd)
      continue;
    const std::string bytes = std::string("\x1b[") + k.final;
    cases.push_back({family, bytes, k.key, 0});
    cases.push_back({family, "\x1b" + bytes, k.key, kAlt});
  }
  return cases;
}

std::vector<Case> LinuxConsoleCases() {
  std::vector<NumberKey> keys(std::begin(kVt220Keys), std::end(kVt220Keys));
  // F1-F5 have a form of their own; Shift+F3 to Shift+F10 send the VT220's F13-F20.
  std::vector<Case> cases = Vt220Cases("linux", keys);
  for (int n = 1; n <= 5; ++n) {
    const std::string bytes = std::string("\x1b[[") + static_cast<char>('A' + n - 1);
    cases.push_back({"linux", bytes, F(n), 0});
    cases.push_back({"linux", "\x1b" + bytes, F(n), kAlt});
  }
  const int shifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    const std::string bytes = "\x1b[" + std::to_string(shifted[i]) + "~";
    cases.push_back({"linux", bytes, F(3 + i), kShift});
    cases.push_back({"linux", "\x1b" + bytes, F(3 + i), kShift | kAlt});
  }
  return cases;
}

std::vector<Case> RxvtCases() {
  std::vector<Case> cases;
  const Key arrows[] = {kUp, kDown, kRight, kLeft};
  for (int i = 0; i < 4; ++i) {
    const char upper = static_cast<char>('A' + i), lower = static_cast<char>('a' + i);
    const std::string forms[] = {std::string("\x1b[") + upper, std::string("\x1b[") + lower,
                                 std::string("\x1bO") + lower};
    const std::uint32_t modifiers[] = {0, kShift, kCtrl};
    for (int f = 0; f < 3; ++f) {
      cases.push_back({"rxvt", forms[f], arrows[i], modifiers[f]});
      cases.push_back({"rxvt", "\x1b" + forms[f], arrows[i], modifiers[f] | kAlt});
    }
  }
  // Editing and function keys: ~ plain, $ Shift, ^ Ctrl, @ Ctrl+Shift, Esc in front for Alt.
  // Home and End are 7 and 8; Shift+F1 and Shift+F2 are F11 and F12, so those two are left out.
  std::vector<NumberKey> keys = {{kHome, 7}, {kEnd, 8}};
  for (const NumberKey& k : kVt220Keys)
    if (k.number != 1 && k.number != 4) keys.push_back(k);
  const std::pair<char, std::uint32_t> finals[] = {
      {'~', 0}, {'$', kShift}, {'^', kCtrl}, {'@', kCtrl | kShift}};
  for (const NumberKey& k : keys) {
    for (const auto& [final, m] : finals) {
      const std::string bytes = "\x1b[" + std::to_string(k.number) + final;
      cases.push_back({"rxvt", bytes, k.key, m});
      cases.push_back({"rxvt", "\x1b" + bytes, k.key, m | kAlt});
    }
  }
  // Shift+F3 to Shift+F10 are F13-F20, with Ctrl too when the last byte is ^.
  const int shifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    const std::string n = std::to_string(shifted[i]);
    cases.push_back({"rxvt", "\x1b[" + n + "~", F(3 + i), kShift});
    cases.push_back({"rxvt", "\x1b[" + n + "^", F(3 + i), kShift | kCtrl});
    cases.push_back({"rxvt", "\x1b\x1b[" + n + "~", F(3 + i), kShift | kAlt});
  }
  return cases;
}

// screen and tmux: the VT220's keys, F1-F4 and the arrows in application mode, and with
// tmux's extended keys the xterm forms.
std::vector<Case> ScreenCases() {
  std::vector<Case> cases = XtermCases("tmux");
  for (Case c : Vt220Cases("screen", {std::begin(kVt220Keys), std::end(kVt220Keys)}))
    cases.push_back(c);
  const LetterKey ss3[] = {{kUp, 'A'},  {kDown, 'B'}, {kRight, 'C'}, {kLeft, 'D'},
                           {F(1), 'P'}, {F(2), 'Q'},  {F(3), 'R'},   {F(4), 'S'}};
  for (const LetterKey& k : ss3) {
    cases.push_back({"screen", std::string("\x1bO") + k.final, k.key, 0});
    cases.push_back({"screen", std::string("\x1b\x1bO") + k.final, k.key, kAlt});
    // Older xterm and tmux put the modifier straight after SS3, some followers CSI's way.
    cases.push_back({"screen", std::string("\x1bO5") + k.final, k.key, kCtrl});
    cases.push_back({"screen", std::string("\x1bO1;2") + k.final, k.key, kShift});
  }
  return cases;
}

// PuTTY: the VT220's keys in its default mode, the Linux console's F1-F5 in its Linux mode,
// and xterm's modifier parameter for Shift and Ctrl with the arrows.
std::vector<Case> PuttyCases() {
  std::vector<Case> cases = Vt220Cases("putty", {std::begin(kVt220Keys), std::end(kVt220Keys)});
  for (int n = 1; n <= 5; ++n)
    cases.push_back({"putty", std::string("\x1b[[") + static_cast<char>('A' + n - 1), F(n), 0});
  const Key arrows[] = {kUp, kDown, kRight, kLeft};
  for (int i = 0; i < 4; ++i)
    for (std::uint32_t m : kModifierSets)
      if (m != 0 && !(m & kAlt))
        cases.push_back(
            {"putty", "\x1b[1;" + Parameter(m) + static_cast<char>('A' + i), arrows[i], m});
  return cases;
}

std::vector<Case> AllCases() {
  std::vector<Case> all;
  for (const std::vector<Case>& family :
       {XtermCases("xterm"), Vt220Cases("vt220", {std::begin(kVt220Keys), std::end(kVt220Keys)}),
        LinuxConsoleCases(), RxvtCases(), ScreenCases(), PuttyCases()})
    all.insert(all.end(), family.begin(), family.end());
  return all;
}

std::string Shown(const std::string& bytes) {
  std::string shown;
  for (char c : bytes) shown += c == 0x1b ? std::string("ESC ") : std::string(1, c) + " ";
  return shown;
}

TEST(TerminalFamilies, EverySequenceIsOneKeyWithItsModifiersWithoutWaiting) {
  const std::vector<Case> cases = AllCases();
  ASSERT_GT(cases.size(), 500u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family + ": " + Shown(c.bytes) + "as " + c.key.name);
    ConsoleKeyEvent event{};
    bool isKey = false;
    const int used = ParseTerminalKey(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                      static_cast<int>(c.bytes.size()), false, &event, &isKey);
    ASSERT_EQ(used, static_cast<int>(c.bytes.size())) << "no more bytes are needed";
    ASSERT_TRUE(isKey);
    EXPECT_EQ(event.scanCode, c.key.scanCode);
    EXPECT_EQ(event.virtualKey, c.key.virtualKey);
    EXPECT_EQ(event.character, 0);
    EXPECT_EQ(event.modifiers, c.modifiers | (c.key.extended ? ExtendedKeyModifier : 0u));
  }
}

TEST(TerminalFamilies, EachSequenceEndsNoSoonerThanItsLastByte) {
  // A sequence with a byte missing at its end waits for it, and is no other key meanwhile.
  for (const Case& c : AllCases()) {
    const std::string cut = c.bytes.substr(0, c.bytes.size() - 1);
    ConsoleKeyEvent event{};
    bool isKey = true;
    const int used = ParseTerminalKey(reinterpret_cast<const std::uint8_t*>(cut.data()),
                                      static_cast<int>(cut.size()), false, &event, &isKey);
    EXPECT_EQ(used, 0) << c.family << ": " << Shown(cut);
  }
}

TEST(TerminalFamilies, SequencesNoFamilySendsAreTakenWholeAsOneEsc) {
  const std::string unknown[] = {"\x1b[99$", "\x1b[9^", "\x1b[30@",   "\x1b[e",
                                 "\x1bOe",   "\x1bOz",  "\x1b[1;2$y", "\x1b[27$",
                                 "\x1b[[F",  "\x1b[M",  "\x1b[?5;2u", "\x1bO1;2z"};
  for (const std::string& bytes : unknown) {
    ConsoleKeyEvent event{};
    bool isKey = false;
    const int used = ParseTerminalKey(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      static_cast<int>(bytes.size()), false, &event, &isKey);
    EXPECT_EQ(used, static_cast<int>(bytes.size())) << Shown(bytes);
    EXPECT_TRUE(isKey) << Shown(bytes);
    EXPECT_EQ(event.scanCode, ScanCodeEscape) << Shown(bytes);
    EXPECT_EQ(event.modifiers, 0u) << Shown(bytes);
  }
}

}  // namespace

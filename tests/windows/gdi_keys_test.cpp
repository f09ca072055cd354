// The GDI window's keyboard: the window procedure's messages, as the system hands them over
// (message, wParam, lParam, and the thread's keyboard state), turned into the window's messages
// and fed through the screen's keyboard handling into the window's ring.
#include "platform/windows_window/gdi_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "screen/keys/key_buffer.h"
#include "screen/keys/translate_key.h"
#include "screen/screen_context.h"
#include "support/case_name.h"
#include "support/fake_console.h"

namespace {

// A key message's lParam: repeat count, scan code, extended bit, Alt bit, and for a release the
// previous-state and transition bits.
LPARAM KeyData(int scanCode, bool extended = false, bool alt = false, int repeat = 1,
               bool released = false) {
  // Packed as Windows lays out a key message's lParam: repeat count in bits 0 to 15, scan code in
  // bits 16 to 23. KeyData(0x48, true) is 1 + 0x480000 + 0x1000000 = 0x01480001.
  std::uint32_t data = static_cast<std::uint32_t>(repeat & 0xFFFF) |
                       static_cast<std::uint32_t>(scanCode & 0xFF) << 16;
  if (extended) data |= 1u << 24;
  if (alt) data |= 1u << 29;
  // A release has both bit 30 (the key was down before) and bit 31 (it is going up) set; the
  // unsigned 3 keeps the shift into the top bit well defined.
  if (released) data |= 3u << 30;
  return static_cast<LPARAM>(data);
}

// The thread's keyboard with just these keys down, as the system keeps it for the message.
void HoldKeys(std::initializer_list<int> keys) {
  // Starting from zeros also switches the toggle keys off, so a Caps Lock left on at the machine
  // cannot turn an expected 'a' into 'A'.
  BYTE state[256] = {};
  // The high bit means down. A modifier and its left or right key are separate entries and neither
  // sets the other, so callers list both, such as VK_SHIFT with VK_LSHIFT.
  for (int key : keys) state[key] = 0x80;
  // The table belongs to the calling thread and stays as set until the next call, so a test that
  // holds keys has to clear them again for those that follow.
  SetKeyboardState(state);
}

// The message as the window procedure gets it comes first, then, from kind on, the fields the
// decoded message must have.
struct DecodeCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  WindowMessageKind kind;
  int virtualKey, scanCode;
  bool extended, altDown;
  int repeat;
};

class GdiMessageDecoding : public testing::TestWithParam<DecodeCase> {
 protected:
  void SetUp() override { HoldKeys({}); }
};

TEST_P(GdiMessageDecoding, TakesTheKeyDataFromTheMessage) {
  const DecodeCase& c = GetParam();
  GdiKeyState state;
  WindowMessage m{};
  ASSERT_TRUE(GdiWindowMessage(&state, c.message, c.wParam, c.lParam, &m));
  EXPECT_EQ(m.kind, c.kind);
  EXPECT_EQ(m.virtualKey, c.virtualKey);
  EXPECT_EQ(m.scanCode, c.scanCode);
  EXPECT_EQ(m.extended, c.extended);
  EXPECT_EQ(m.altDown, c.altDown);
  EXPECT_EQ(m.repeatCount, c.repeat);
}

// GreyUp and KeypadEight share virtual key and scan code, so only the extended bit tells them
// apart. F10 comes as a system key without Alt, so altDown has to follow bit 29 and not the kind
// of message. The close message has an lParam of 0 and still counts as one repeat.
INSTANTIATE_TEST_SUITE_P(
    Messages, GdiMessageDecoding,
    testing::Values(
        DecodeCase{"GreyUp", WM_KEYDOWN, VK_UP, KeyData(0x48, true), WindowMessageKind::KeyDown,
                   VK_UP, 0x48, true, false, 1},
        DecodeCase{"KeypadEight", WM_KEYDOWN, VK_UP, KeyData(0x48), WindowMessageKind::KeyDown,
                   VK_UP, 0x48, false, false, 1},
        DecodeCase{"HeldLetterRepeats", WM_KEYDOWN, 'A', KeyData(0x1E, false, false, 5),
                   WindowMessageKind::KeyDown, 'A', 0x1E, false, false, 5},
        DecodeCase{"RightCtrlReleased", WM_KEYUP, VK_CONTROL, KeyData(0x1D, true, false, 1, true),
                   WindowMessageKind::KeyUp, VK_CONTROL, 0x1D, true, false, 1},
        DecodeCase{"AltX", WM_SYSKEYDOWN, 'X', KeyData(0x2D, false, true),
                   WindowMessageKind::SystemKeyDown, 'X', 0x2D, false, true, 1},
        DecodeCase{"F10", WM_SYSKEYDOWN, VK_F10, KeyData(0x44), WindowMessageKind::SystemKeyDown,
                   VK_F10, 0x44, false, false, 1},
        DecodeCase{"AltReleased", WM_SYSKEYUP, VK_MENU, KeyData(0x38, false, true, 1, true),
                   WindowMessageKind::SystemKeyUp, VK_MENU, 0x38, false, true, 1},
        DecodeCase{"CloseBox", WM_CLOSE, 0, 0, WindowMessageKind::Close, 0, 0, false, false, 1}),
    CaseName());

struct TypedCase {
  const char* name;
  std::vector<wchar_t> units;  // the character messages' wParams, in order
  int code;                    // what the last gives; -1 none
};

class GdiTypedCharacters : public testing::TestWithParam<TypedCase> {};

TEST_P(GdiTypedCharacters, GiveTheirCodePage866Code) {
  const TypedCase& c = GetParam();
  GdiKeyState state;
  WindowMessage m{};
  bool given = false;
  // One GdiKeyState serves all units, because the first half of a surrogate pair must be
  // remembered until the second arrives. Only the last result is kept: 0xD83D gives nothing yet,
  // then 0xDE00 completes the pair and gives a single '?'.
  for (wchar_t unit : c.units) given = GdiWindowMessage(&state, WM_CHAR, unit, KeyData(0x1E), &m);
  if (c.code < 0) {
    EXPECT_FALSE(given);
    return;
  }
  ASSERT_TRUE(given);
  EXPECT_EQ(m.kind, WindowMessageKind::Character);
  EXPECT_EQ(m.character, c.code);
  EXPECT_EQ(m.scanCode, 0x1E);
}

// Code page 866 has the small Cyrillic letters from U+0430 at 0xA0 on, so U+0436 becomes 0xA0 + 6
// = 0xA6. A character the page lacks becomes '?', while half a pair gives no message at all; in
// HalfThenLetter the waiting half is dropped and the 'b' comes through unharmed.
INSTANTIATE_TEST_SUITE_P(Characters, GdiTypedCharacters,
                         testing::Values(TypedCase{"Letter", {L'a'}, 'a'},
                                         TypedCase{"Enter", {L'\r'}, 13},
                                         TypedCase{"CtrlC", {3}, 3},
                                         TypedCase{"CtrlBackspace", {0x7F}, 0x7F},
                                         TypedCase{"CyrillicZhe", {0x0436}, 0xA6},
                                         TypedCase{"CyrillicCapitalYo", {0x0401}, 0xF0},
                                         TypedCase{"LightShade", {0x2591}, 0xB0},
                                         TypedCase{"NoSuchInThePage", {0x00E9}, '?'},
                                         TypedCase{"BeyondTheBasicPlane", {0xD83D, 0xDE00}, '?'},
                                         TypedCase{"FirstHalfAlone", {0xD83D}, -1},
                                         TypedCase{"StraySecondHalf", {0xDE00}, -1},
                                         TypedCase{"HalfThenLetter", {0xD83D, L'b'}, 'b'}),
                         CaseName());

// Each message gets the same wParam and key data, which would suit a real key, so the refusal can
// only come from the message number.
TEST(GdiMessages, OthersAreNoKeyboardMessages) {
  GdiKeyState state;
  WindowMessage m{};
  for (UINT message : {WM_SYSCHAR, WM_DEADCHAR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_PAINT})
    EXPECT_FALSE(GdiWindowMessage(&state, message, 'x', KeyData(0x2D), &m)) << message;
}

TEST(GdiMessages, AKeysCharacterIsWhatTheKeyboardStateMakesOfIt) {
  GdiKeyState state;
  WindowMessage m{};
  struct {
    std::initializer_list<int> held;
    WPARAM key;
    int scanCode;
    int character;
  } const cases[] = {{{}, 'A', 0x1E, 'a'},
                     {{VK_SHIFT, VK_LSHIFT}, 'A', 0x1E, 'A'},
                     {{VK_CONTROL, VK_LCONTROL}, 'C', 0x2E, 3},
                     {{}, VK_RETURN, 0x1C, 13},
                     {{}, VK_UP, 0x48, 0},
                     {{}, VK_F1, 0x3B, 0}};
  for (const auto& c : cases) {
    // The keys must be held before the message is decoded, since the character of a key-down is
    // worked out from the keyboard state at that moment: 'C' with Ctrl down gives 3. Keys that
    // type nothing, such as the arrows, give 0.
    HoldKeys(c.held);
    ASSERT_TRUE(GdiWindowMessage(&state, WM_KEYDOWN, c.key, KeyData(c.scanCode), &m));
    EXPECT_EQ(m.character, c.character) << "key " << c.key;
  }
  HoldKeys({});
}

TEST(GdiMessages, TheKeyboardStateNamesEachModifierSide) {
  // Each modifier is held on one side only, so a side reported wrongly shows up, as would one
  // taken from the general Ctrl or Alt entry.
  HoldKeys({VK_SHIFT, VK_LSHIFT, VK_CONTROL, VK_RCONTROL, VK_MENU, VK_LMENU});
  const KeyboardState keys = GdiKeyboardState();
  EXPECT_TRUE(keys.shift);
  EXPECT_TRUE(keys.control && keys.rightControl && !keys.leftControl);
  EXPECT_TRUE(keys.alt && keys.leftAlt && !keys.rightAlt);
  HoldKeys({});
  const KeyboardState none = GdiKeyboardState();
  EXPECT_FALSE(none.shift || none.control || none.alt);
}

// Walks from head up to tail without taking anything out, so a test can look at the ring
// repeatedly. Equal indices mean an empty ring, and the remainder wraps the walk: with capacity 8,
// head 6 and tail 1 it reads slots 6, 7 and 0.
template <int Capacity>
std::vector<std::int32_t> Stored(const KeyBuffer<Capacity>& ring) {
  std::vector<std::int32_t> codes;
  for (int i = ring.head; i != ring.tail; i = (i + 1) % Capacity) codes.push_back(ring.codes[i]);
  return codes;
}

// The whole road from the window procedure to the window's ring, as the window's thread takes it:
// the keyboard state as it stands at each message.
class GdiToRing : public testing::Test {
 protected:
  void SetUp() override { HoldKeys({}); }
  void TearDown() override { HoldKeys({}); }
  WindowMessageResult Feed(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowMessage m{};
    // A message the decoder does not take never reaches the screen; it counts as Default, the
    // result for what is left to the system.
    if (!GdiWindowMessage(&state, message, wParam, lParam, &m)) return WindowMessageResult::Default;
    // HandleWindowMessage runs with the screen's lock held for the window's side; the hold lasts
    // until the result has been returned.
    LockHold hold(screen->lock, LockSide::Window);
    return HandleWindowMessage(screen, m, GdiKeyboardState());
  }
  std::vector<std::int32_t> Codes() { return Stored(screen->keys.window); }

  // Kept for the whole test, not per message, so what one message leaves behind is there for the
  // next Feed.
  GdiKeyState state;
  FakeConsole console;
  // Members are initialised in the order of their declaration, so console has to stay above
  // screen, which is obtained from it.
  ScreenContext* screen = console.Screen();
};

TEST_F(GdiToRing, KeysWithAltHeldF10AndAltF4EndNoWait) {
  HoldKeys({VK_MENU, VK_LMENU});
  EXPECT_EQ(Feed(WM_SYSKEYDOWN, VK_MENU, KeyData(0x38, false, true)), WindowMessageResult::Handled);
  EXPECT_EQ(Feed(WM_SYSKEYDOWN, 'X', KeyData(0x2D, false, true)), WindowMessageResult::Default);
  EXPECT_EQ(Feed(WM_SYSKEYDOWN, VK_F4, KeyData(0x3E, false, true)), WindowMessageResult::Handled)
      << "handed on, Alt+F4 would close the window";
  // Alt is let go first, so that F10 is tried as a system key on its own and not as Alt+F10.
  HoldKeys({});
  EXPECT_EQ(Feed(WM_SYSKEYDOWN, VK_F10, KeyData(0x44)), WindowMessageResult::Handled)
      << "handed on, F10 would open the window menu";
  EXPECT_EQ(Feed(WM_KEYDOWN, VK_SHIFT, KeyData(0x2A)), WindowMessageResult::Default);
  // None of the five key-downs above, Shift included, may register a key or put a code in the
  // ring.
  EXPECT_EQ(screen->keys.window.keyRegistered, 0);
  EXPECT_TRUE(Codes().empty());
}

TEST_F(GdiToRing, AltEnterSwitchesTheFormAndStoresNothing) {
  HoldKeys({VK_MENU, VK_LMENU});
  // The switch is only asked for through the result; carrying it out is left to the caller, so no
  // real window is needed here.
  EXPECT_EQ(Feed(WM_SYSKEYDOWN, VK_RETURN, KeyData(0x1C, false, true)),
            WindowMessageResult::ToggleFullScreen);
  EXPECT_EQ(screen->keys.window.keyRegistered, 0);
}

TEST_F(GdiToRing, KeysWithoutCharacterStoreTheirCodeAtKeyDownPerRepeat) {
  // A repeat count of 2 in one message stores the code twice. The release that follows adds
  // nothing, which is why exactly two up codes stand before F1's.
  EXPECT_EQ(Feed(WM_KEYDOWN, VK_UP, KeyData(0x48, true, false, 2)), WindowMessageResult::Default);
  Feed(WM_KEYUP, VK_UP, KeyData(0x48, true, false, 1, true));
  Feed(WM_KEYDOWN, VK_F1, KeyData(0x3B));
  const std::int32_t up = ExtendedKeyCode(0x48);
  EXPECT_EQ(Codes(), (std::vector<std::int32_t>{up, up, ExtendedKeyCode(0x3B)}));
}

TEST_F(GdiToRing, CharactersComeWithTheirCharacterMessage) {
  Feed(WM_KEYDOWN, 'A', KeyData(0x1E));
  EXPECT_TRUE(Codes().empty()) << "a letter's key-down stores nothing";
  EXPECT_EQ(Feed(WM_CHAR, L'a', KeyData(0x1E)), WindowMessageResult::Handled);
  EXPECT_EQ(Feed(WM_CHAR, 0x0436, KeyData(0x27)), WindowMessageResult::Handled);
  HoldKeys({VK_CONTROL, VK_LCONTROL});
  // Ctrl+C also arrives as a key-down and then a character message. Only the second may store, or
  // the ring would hold one code too many; the list below expects a single 3.
  Feed(WM_KEYDOWN, 'C', KeyData(0x2E));
  Feed(WM_CHAR, 3, KeyData(0x2E));
  EXPECT_EQ(Codes(), (std::vector<std::int32_t>{'a', 0xA6, 3}))
      << "Ctrl+C in the window is a key like any other";
}

TEST_F(GdiToRing, TheCloseBoxIsAKeyAndTheWindowStays) {
  EXPECT_EQ(Feed(WM_CLOSE, 0, 0), WindowMessageResult::Handled) << "handed on, it would close";
  // The close request travels through the same ring as typed keys, as exactly one CloseRequestKey,
  // so whatever reads the ring meets it in order with them.
  EXPECT_EQ(Codes(), std::vector<std::int32_t>{CloseRequestKey});
}

}  // namespace

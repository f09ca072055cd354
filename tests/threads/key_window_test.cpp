// The key rings, and the window's keyboard fed with the messages its thread would hand over.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "screen/keys/key_buffer.h"
#include "screen/keys/translate_key.h"
#include "screen/screen_context.h"
#include "screen/window/window_messages.h"
#include "support/fake_console.h"

namespace {

// Checks which codes key presses leave in a ring buffer, first by storing codes directly and then
// by sending window messages through the handler. The ring tests fill small and large buffers past
// their end to pin down what survives. The window tests build a message, pass it with a keyboard
// state to HandleWindowMessage under the screen's lock, then compare the returned result, the
// stored codes and the keyRegistered flag. Codes are read by walking from head to tail without
// removing them, so the oldest comes first and head equal to tail means empty.
template <int Capacity>
std::vector<std::int32_t> Stored(const KeyBuffer<Capacity>& ring) {
  std::vector<std::int32_t> codes;
  for (int i = ring.head; i != ring.tail; i = (i + 1) % Capacity) codes.push_back(ring.codes[i]);
  return codes;
}

TEST(KeyRing, KeepsCapacityLessOneCodesAndDropsTheOldest) {
  KeyBuffer<16> ring{};
  // Fifteen codes are the most 16 slots can hold, because a sixteenth would make tail meet head
  // and the ring would read as empty.
  for (int code = 1; code <= 15; ++code) StoreKeyCode(&ring, code);
  EXPECT_EQ(Stored(ring).size(), 15u);
  EXPECT_EQ(Stored(ring).front(), 1);

  // These 25 further codes push out 1 to 25, which leaves 26 to 40.
  for (int code = 16; code <= 40; ++code) StoreKeyCode(&ring, code);
  std::vector<std::int32_t> last15;
  for (int code = 26; code <= 40; ++code) last15.push_back(code);
  EXPECT_EQ(Stored(ring), last15) << "a full ring keeps the newest codes";
  EXPECT_EQ(ring.keyRegistered, 1);
}

TEST(KeyRing, EveryStoreSetsTheFlagAgain) {
  KeyBuffer<512> ring{};
  EXPECT_EQ(ring.keyRegistered, 0);
  for (int code = 0; code < 600; ++code) {
    // Clearing the flag before each store proves that a store into a full ring, which drops a
    // code, still raises it.
    ring.keyRegistered = 0;
    StoreKeyCode(&ring, code);
    ASSERT_EQ(ring.keyRegistered, 1) << "after " << code;
  }
  // Of the codes 0 to 599 the last 511 remain, so the oldest left is 89.
  EXPECT_EQ(Stored(ring).size(), 511u);
  EXPECT_EQ(Stored(ring).back(), 599);
}

// The window's keyboard handling with the key-to-character map of the platform.
class WindowKeys : public testing::Test {
 protected:
  WindowMessageResult Handle(WindowMessage message, KeyboardState keys = {}) {
    LockHold hold(screen->lock, LockSide::Window);  // as the window's thread holds it
    return HandleWindowMessage(screen, message, keys);
  }
  // The character comes before the extended and Alt flags here, but last in WindowMessage, so the
  // arguments are reordered.
  static WindowMessage Key(WindowMessageKind kind, int virtualKey, int scanCode, int character,
                           bool extended = false, bool altDown = false, int repeat = 1) {
    return WindowMessage{kind, virtualKey, scanCode, extended, altDown, repeat, character};
  }
  static WindowMessage Typed(int character, int repeat = 1) {
    return WindowMessage{WindowMessageKind::Character, 0, 0, false, false, repeat, character};
  }
  std::vector<std::int32_t> Codes() { return Stored(screen->keys.window); }

  FakeConsole console;
  // Initialised from console, so it must stay declared after it.
  ScreenContext* screen = console.Screen();
  const KeyboardState altHeld{false, false, false, false, true, true, false};
  const KeyboardState ctrlHeld{false, true, true, false, false, false, false};
};

// A letter produces both a key-down and a character message; storing on both would enter it twice.
TEST_F(WindowKeys, ALetterStoresOnlyTheCharacterOfItsCharacterMessage) {
  EXPECT_EQ(Handle(Key(WindowMessageKind::KeyDown, 'A', 30, 'a')), WindowMessageResult::Default);
  EXPECT_TRUE(Codes().empty()) << "character codes come with the character message";
  EXPECT_EQ(Handle(Typed('a')), WindowMessageResult::Handled);
  EXPECT_EQ(Handle(Key(WindowMessageKind::KeyUp, 'A', 30, 'a')), WindowMessageResult::Default);
  EXPECT_EQ(Codes(), std::vector<std::int32_t>{'a'});
  EXPECT_EQ(screen->keys.window.keyRegistered, 1);
}

// Scan code 72 is 0x48 and 59 is 0x3B. Three repeats of Up give three codes, its release gives
// none, and F1 adds the fourth.
TEST_F(WindowKeys, KeysWithoutCharacterStoreTheirExtendedCodePerRepeat) {
  Handle(Key(WindowMessageKind::KeyDown, VirtualKeyUp, 72, 0, true, false, 3));
  Handle(Key(WindowMessageKind::KeyUp, VirtualKeyUp, 72, 0, true));
  Handle(Key(WindowMessageKind::KeyDown, VirtualKeyF1, 59, 0));
  const std::int32_t up = ExtendedKeyCode(0x48);
  EXPECT_EQ(Codes(), (std::vector<std::int32_t>{up, up, up, ExtendedKeyCode(0x3B)}));
}

TEST_F(WindowKeys, RightCtrlCountsAsCtrl) {
  // Sets the second and fourth flags, where ctrlHeld sets the second and third. Up then gives 0x8D
  // instead of the plain 0x48.
  const KeyboardState rightCtrl{false, true, false, true, false, false, false};
  Handle(Key(WindowMessageKind::KeyDown, VirtualKeyUp, 72, 0, true), rightCtrl);
  EXPECT_EQ(Codes(), std::vector<std::int32_t>{ExtendedKeyCode(0x8D)});
}

TEST_F(WindowKeys, AKeyWhileAltIsHeldEndsNoWait) {
  // The Default result still passes the key on to the platform's own handling.
  EXPECT_EQ(Handle(Key(WindowMessageKind::SystemKeyDown, 'X', 45, 'x', false, true), altHeld),
            WindowMessageResult::Default);
  EXPECT_TRUE(Codes().empty());
  EXPECT_EQ(screen->keys.window.keyRegistered, 0);
}

TEST_F(WindowKeys, F10AndAltAloneAreKeptFromTheDefaultHandlingAndStoreNothing) {
  EXPECT_EQ(Handle(Key(WindowMessageKind::SystemKeyDown, VirtualKeyF10, 68, 0)),
            WindowMessageResult::Handled);
  EXPECT_EQ(
      Handle(Key(WindowMessageKind::SystemKeyDown, VirtualKeyAlt, 56, 0, false, true), altHeld),
      WindowMessageResult::Handled);
  // The release of Alt arrives as an ordinary key-up with no modifier held, and must be kept back
  // as well.
  EXPECT_EQ(Handle(Key(WindowMessageKind::KeyUp, VirtualKeyAlt, 56, 0)),
            WindowMessageResult::Handled);
  EXPECT_EQ(screen->keys.window.keyRegistered, 0);
}

TEST_F(WindowKeys, AltF4DoesNothingAtAll) {
  EXPECT_EQ(
      Handle(Key(WindowMessageKind::SystemKeyDown, VirtualKeyF4, 62, 0, false, true), altHeld),
      WindowMessageResult::Handled)
      << "handed on, it would close the window";
  EXPECT_EQ(screen->keys.window.keyRegistered, 0);
}

TEST_F(WindowKeys, AltEnterTogglesFullScreenAndStoresNothing) {
  EXPECT_EQ(
      Handle(Key(WindowMessageKind::SystemKeyDown, VirtualKeyEnter, 28, 13, false, true), altHeld),
      WindowMessageResult::ToggleFullScreen);
  // The flag stays clear, so switching the display does not count as a key press for a waiting
  // program.
  EXPECT_EQ(screen->keys.window.keyRegistered, 0);
}

TEST_F(WindowKeys, TheCloseBoxStoresTheCloseRequest) {
  EXPECT_EQ(Handle(WindowMessage{WindowMessageKind::Close, 0, 0, false, false, 1, 0}),
            WindowMessageResult::Handled);
  EXPECT_EQ(Codes(), std::vector<std::int32_t>{CloseRequestKey});
}

TEST_F(WindowKeys, CtrlCIsTheOrdinaryCharacterThree) {
  // The key-down already carries character 3 but stores nothing, so the code appears once.
  Handle(Key(WindowMessageKind::KeyDown, 'C', 46, 3), ctrlHeld);
  Handle(Typed(3), ctrlHeld);
  EXPECT_EQ(Codes(), std::vector<std::int32_t>{3});
}

TEST_F(WindowKeys, TypedCharactersAreStoredPerRepeatAndWideOnesIgnored) {
  Handle(Typed(0xA4, 2));  // ф in code page 866
  // The same letter as a Unicode value, which does not fit in one byte, so nothing is stored.
  Handle(Typed(0x444));
  EXPECT_EQ(Codes(), (std::vector<std::int32_t>{0xA4, 0xA4}));
}

TEST_F(WindowKeys, AHugeRepeatCountOnlyFillsTheRing) {
  // About a thousand million repeats must leave no more than the ring's capacity less one.
  Handle(Typed('z', 1 << 30));
  EXPECT_EQ(Codes().size(), static_cast<size_t>(WindowKeySlots - 1));
}

}  // namespace

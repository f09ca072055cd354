// SDL events to the window's messages, and on through the window's keyboard.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/sdl_window/sdl_keys.h"
#include "screen/keys/key_buffer.h"
#include "screen/keys/translate_key.h"
#include "screen/screen_context.h"
#include "support/fake_console.h"

namespace {

// Builds a key event by hand, with no window or SDL queue behind it. The pressed state follows the
// type: SDL_KEYDOWN gives SDL_PRESSED, and whatever else is passed counts as a release. The
// modifiers travel inside the event, so a test chooses them freely, whatever keys it has sent
// before.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}
SDL_Event Down(SDL_Scancode s, SDL_Keycode k, Uint16 mod = 0) {
  return KeyEvent(SDL_KEYDOWN, s, k, mod);
}

SDL_Event Text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the field holds and fills the rest of that span with zeros,
  // so a short text ends in a null. The longest one here, "ф€Ж", takes 2 + 3 + 2 = 7 bytes of
  // UTF-8.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

// One window's keyboard, fed the events of the tests in turn.
SdlKeyState keyState;

// Runs one event through the conversion and returns just the messages it produced, possibly none.
// The conversion keeps its memory in the shared keyState, so the order of calls matters, within a
// test and from one test to the next; some calls below drop the result and are made for that
// memory alone. A max above 8 would promise more room than the array has.
std::vector<WindowMessage> Messages(const SDL_Event& event, int max = 8) {
  WindowMessage out[8];
  const int n = SdlEventToWindowMessages(&keyState, event, out, max);
  return std::vector<WindowMessage>(out, out + n);
}

// The key down already carries 'a', yet it yields a single KeyDown message: the Character message
// comes from the text event that follows. That is why the first size must be 1, or a letter would
// be typed twice.
TEST(SdlKeys, ALetterIsAKeyDownThenItsTextACharacter) {
  const auto key = Messages(Down(SDL_SCANCODE_A, SDLK_a));
  ASSERT_EQ(key.size(), 1u);
  EXPECT_EQ(key[0].kind, WindowMessageKind::KeyDown);
  EXPECT_EQ(key[0].virtualKey, 'A');
  EXPECT_EQ(key[0].scanCode, 30);
  EXPECT_EQ(key[0].character, 'a');
  EXPECT_FALSE(key[0].extended);
  const auto text = Messages(Text("a"));
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].kind, WindowMessageKind::Character);
  EXPECT_EQ(text[0].character, 'a');
}

// One character comes out for each code point, not for each byte: ф is 0xE4 and Ж is 0x86 in code
// page 866, while the three bytes of € give a single question mark. The key's symbol, 0x444, is
// the code point of ф.
TEST(SdlKeys, TextBecomesCodePage866WithQuestionMarksForTheRest) {
  Messages(Down(SDL_SCANCODE_A, 0x444));  // not a system key: its text counts
  const auto text = Messages(Text("ф€Ж"));
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(text[0].character, 0xE4);
  EXPECT_EQ(text[1].character, '?');
  EXPECT_EQ(text[2].character, 0x86);
}

// No text event is fed here, so the second message must come from the key down itself. With Ctrl
// the character is the letter's place in the alphabet, whichever Ctrl key is held: C gives 3 and Z
// gives 26.
TEST(SdlKeys, ControlCharacterKeysGiveTheirCharacterAtKeyDown) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    int character;
  } cases[] = {
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 13},      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 27},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 8}, {SDL_SCANCODE_TAB, SDLK_TAB, 0, 9},
      {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, 3},        {SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, 26},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 13},
  };
  for (const Case& c : cases) {
    const auto messages = Messages(Down(c.scancode, c.sym, c.mod));
    ASSERT_EQ(messages.size(), 2u) << "character " << c.character;
    EXPECT_EQ(messages[0].kind, WindowMessageKind::KeyDown);
    EXPECT_EQ(messages[1].kind, WindowMessageKind::Character);
    EXPECT_EQ(messages[1].character, c.character);
  }
  // Return has two messages to give, KeyDown and Character; with room for one, the count that
  // comes back must be 1 as well.
  EXPECT_EQ(Messages(Down(SDL_SCANCODE_RETURN, SDLK_RETURN), 1).size(), 1u) << "max is kept";
}

TEST(SdlKeys, AltWithoutCtrlAndF10AreSystemKeysWhoseTextGivesNothing) {
  const auto altX = Messages(Down(SDL_SCANCODE_X, SDLK_x, KMOD_LALT));
  ASSERT_EQ(altX.size(), 1u);
  EXPECT_EQ(altX[0].kind, WindowMessageKind::SystemKeyDown);
  EXPECT_TRUE(altX[0].altDown);
  // The text event itself says nothing of Alt. It is dropped because keyState remembers that the
  // last key down, Alt+X, was a system key.
  EXPECT_TRUE(Messages(Text("x")).empty());

  const auto f10 = Messages(Down(SDL_SCANCODE_F10, SDLK_F10));
  ASSERT_EQ(f10.size(), 1u);
  EXPECT_EQ(f10[0].kind, WindowMessageKind::SystemKeyDown);
  EXPECT_EQ(f10[0].virtualKey, VirtualKeyF10);

  // The event for Alt itself already has Alt among its modifiers, and it counts as a system key
  // like the keys pressed with it.
  const auto alt = Messages(Down(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT));
  ASSERT_EQ(alt.size(), 1u);
  EXPECT_EQ(alt[0].kind, WindowMessageKind::SystemKeyDown);
  EXPECT_EQ(alt[0].virtualKey, VirtualKeyAlt);

  const auto ctrlAltX = Messages(Down(SDL_SCANCODE_X, SDLK_x, KMOD_LALT | KMOD_LCTRL));
  EXPECT_EQ(ctrlAltX[0].kind, WindowMessageKind::KeyDown) << "Ctrl+Alt is no system key";
  // Sent only for its effect on keyState: the text checked next then follows a plain X, with no
  // modifier held.
  Messages(Down(SDL_SCANCODE_X, SDLK_x));
  EXPECT_EQ(Messages(Text("x")).size(), 1u) << "text counts again after an ordinary key";
}

TEST(SdlKeys, ExtendedKeysCarryTheExtendedBit) {
  const SDL_Scancode extended[] = {SDL_SCANCODE_UP,       SDL_SCANCODE_DELETE,
                                   SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_KP_DIVIDE,
                                   SDL_SCANCODE_RCTRL,    SDL_SCANCODE_RALT};
  // The symbol and the modifiers are 0 for each of these keys, so the bit has to be found from the
  // scancode. Taking element 0 relies on every key down giving at least one message.
  for (SDL_Scancode s : extended) EXPECT_TRUE(Messages(Down(s, 0))[0].extended) << s;
  // Return and the left Ctrl are the plain partners of the keypad's Enter and the right Ctrl
  // above.
  const SDL_Scancode plain[] = {SDL_SCANCODE_KP_8, SDL_SCANCODE_RETURN, SDL_SCANCODE_LCTRL,
                                SDL_SCANCODE_F1};
  for (SDL_Scancode s : plain) EXPECT_FALSE(Messages(Down(s, 0))[0].extended) << s;
  const auto up = Messages(Down(SDL_SCANCODE_UP, SDLK_UP));
  // The arrow shares scan code 72 with the keypad's 8, which is in the plain list above; the
  // extended bit is what tells the two apart.
  EXPECT_EQ(up[0].scanCode, 72);
  EXPECT_EQ(up[0].virtualKey, VirtualKeyUp);
}

// The same physical key is read in two ways by the KMOD_NUM modifier of its own event: with it, a
// digit key and the character '8'; without it, the Up key, whose character 0 means that it types
// nothing.
TEST(SdlKeys, TheKeypadFollowsNumLock) {
  const auto on = Messages(Down(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM));
  EXPECT_EQ(on[0].virtualKey, VirtualKeyNumpad0 + 8);
  EXPECT_EQ(on[0].character, '8');
  const auto off = Messages(Down(SDL_SCANCODE_KP_8, SDLK_KP_8));
  EXPECT_EQ(off[0].virtualKey, VirtualKeyUp);
  EXPECT_EQ(off[0].scanCode, 72);
  EXPECT_EQ(off[0].character, 0);
}

// A release is sorted as a press is: Alt among the event's modifiers makes it a system key up.
TEST(SdlKeys, ReleasesAreKeyUps) {
  EXPECT_EQ(Messages(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a))[0].kind,
            WindowMessageKind::KeyUp);
  EXPECT_EQ(Messages(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, KMOD_LALT))[0].kind,
            WindowMessageKind::SystemKeyUp);
}

// SDL follows the close of the last window with a quit event, so one click arrives as two events.
// A quit stamped 5000, like the close before it, gives nothing; one stamped 9000 stands as a
// request of its own. Each accepted event is converted twice here, once for the count and once for
// the kind, so a repeat must give its message again.
TEST(SdlKeys, OneCloseBoxClickIsOneCloseRequest) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.timestamp = 5000;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  quit.quit.timestamp = 5000;
  ASSERT_EQ(Messages(close).size(), 1u);
  EXPECT_EQ(Messages(close)[0].kind, WindowMessageKind::Close);
  EXPECT_TRUE(Messages(quit).empty()) << "the quit that follows the last window's close";
  quit.quit.timestamp = 9000;
  ASSERT_EQ(Messages(quit).size(), 1u);
  EXPECT_EQ(Messages(quit)[0].kind, WindowMessageKind::Close);
}

// A modifier on one side sets both the general flag and that side's flag, and leaves the other
// side clear. For Shift only the general flag is checked.
TEST(SdlKeys, KeyboardStateFromModifiers) {
  const KeyboardState rightCtrl = KeyboardStateOf(KMOD_RCTRL);
  EXPECT_TRUE(rightCtrl.control && rightCtrl.rightControl && !rightCtrl.leftControl);
  const KeyboardState leftAltShift = KeyboardStateOf(KMOD_LALT | KMOD_RSHIFT);
  EXPECT_TRUE(leftAltShift.alt && leftAltShift.leftAlt && leftAltShift.shift);
  EXPECT_FALSE(leftAltShift.rightAlt || leftAltShift.control);
}

TEST(SdlKeys, EveryKeyIsFoundAtItsScancodeAndByItsName) {
  // The browser's name of each key beside SDL's scancode for it.
  const std::pair<const char*, SDL_Scancode> keys[] = {
      {"Escape", SDL_SCANCODE_ESCAPE},
      {"Digit1", SDL_SCANCODE_1},
      {"Digit2", SDL_SCANCODE_2},
      {"Digit3", SDL_SCANCODE_3},
      {"Digit4", SDL_SCANCODE_4},
      {"Digit5", SDL_SCANCODE_5},
      {"Digit6", SDL_SCANCODE_6},
      {"Digit7", SDL_SCANCODE_7},
      {"Digit8", SDL_SCANCODE_8},
      {"Digit9", SDL_SCANCODE_9},
      {"Digit0", SDL_SCANCODE_0},
      {"Minus", SDL_SCANCODE_MINUS},
      {"Equal", SDL_SCANCODE_EQUALS},
      {"Backspace", SDL_SCANCODE_BACKSPACE},
      {"Tab", SDL_SCANCODE_TAB},
      {"KeyQ", SDL_SCANCODE_Q},
      {"KeyW", SDL_SCANCODE_W},
      {"KeyE", SDL_SCANCODE_E},
      {"KeyR", SDL_SCANCODE_R},
      {"KeyT", SDL_SCANCODE_T},
      {"KeyY", SDL_SCANCODE_Y},
      {"KeyU", SDL_SCANCODE_U},
      {"KeyI", SDL_SCANCODE_I},
      {"KeyO", SDL_SCANCODE_O},
      {"KeyP", SDL_SCANCODE_P},
      {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
      {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
      {"Enter", SDL_SCANCODE_RETURN},
      {"ControlLeft", SDL_SCANCODE_LCTRL},
      {"KeyA", SDL_SCANCODE_A},
      {"KeyS", SDL_SCANCODE_S},
      {"KeyD", SDL_SCANCODE_D},
      {"KeyF", SDL_SCANCODE_F},
      {"KeyG", SDL_SCANCODE_G},
      {"KeyH", SDL_SCANCODE_H},
      {"KeyJ", SDL_SCANCODE_J},
      {"KeyK", SDL_SCANCODE_K},
      {"KeyL", SDL_SCANCODE_L},
      {"Semicolon", SDL_SCANCODE_SEMICOLON},
      {"Quote", SDL_SCANCODE_APOSTROPHE},
      {"Backquote", SDL_SCANCODE_GRAVE},
      {"ShiftLeft", SDL_SCANCODE_LSHIFT},
      {"Backslash", SDL_SCANCODE_BACKSLASH},
      {"IntlHash", SDL_SCANCODE_NONUSHASH},
      {"KeyZ", SDL_SCANCODE_Z},
      {"KeyX", SDL_SCANCODE_X},
      {"KeyC", SDL_SCANCODE_C},
      {"KeyV", SDL_SCANCODE_V},
      {"KeyB", SDL_SCANCODE_B},
      {"KeyN", SDL_SCANCODE_N},
      {"KeyM", SDL_SCANCODE_M},
      {"Comma", SDL_SCANCODE_COMMA},
      {"Period", SDL_SCANCODE_PERIOD},
      {"Slash", SDL_SCANCODE_SLASH},
      {"ShiftRight", SDL_SCANCODE_RSHIFT},
      {"AltLeft", SDL_SCANCODE_LALT},
      {"Space", SDL_SCANCODE_SPACE},
      {"CapsLock", SDL_SCANCODE_CAPSLOCK},
      {"F1", SDL_SCANCODE_F1},
      {"F2", SDL_SCANCODE_F2},
      {"F3", SDL_SCANCODE_F3},
      {"F4", SDL_SCANCODE_F4},
      {"F5", SDL_SCANCODE_F5},
      {"F6", SDL_SCANCODE_F6},
      {"F7", SDL_SCANCODE_F7},
      {"F8", SDL_SCANCODE_F8},
      {"F9", SDL_SCANCODE_F9},
      {"F10", SDL_SCANCODE_F10},
      {"F11", SDL_SCANCODE_F11},
      {"F12", SDL_SCANCODE_F12},
      {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
      {"Pause", SDL_SCANCODE_PAUSE},
      {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
      {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
      {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
      {"Numpad7", SDL_SCANCODE_KP_7},
      {"Numpad8", SDL_SCANCODE_KP_8},
      {"Numpad9", SDL_SCANCODE_KP_9},
      {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
      {"Numpad4", SDL_SCANCODE_KP_4},
      {"Numpad5", SDL_SCANCODE_KP_5},
      {"Numpad6", SDL_SCANCODE_KP_6},
      {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
      {"Numpad1", SDL_SCANCODE_KP_1},
      {"Numpad2", SDL_SCANCODE_KP_2},
      {"Numpad3", SDL_SCANCODE_KP_3},
      {"Numpad0", SDL_SCANCODE_KP_0},
      {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
      {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
      {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
      {"ControlRight", SDL_SCANCODE_RCTRL},
      {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
      {"AltRight", SDL_SCANCODE_RALT},
      {"Home", SDL_SCANCODE_HOME},
      {"ArrowUp", SDL_SCANCODE_UP},
      {"PageUp", SDL_SCANCODE_PAGEUP},
      {"ArrowLeft", SDL_SCANCODE_LEFT},
      {"ArrowRight", SDL_SCANCODE_RIGHT},
      {"End", SDL_SCANCODE_END},
      {"ArrowDown", SDL_SCANCODE_DOWN},
      {"PageDown", SDL_SCANCODE_PAGEDOWN},
      {"Insert", SDL_SCANCODE_INSERT},
      {"Delete", SDL_SCANCODE_DELETE},
      {"MetaLeft", SDL_SCANCODE_LGUI},
      {"MetaRight", SDL_SCANCODE_RGUI},
      {"ContextMenu", SDL_SCANCODE_APPLICATION},
  };
  int keysWithUsage = 0;
  for (const PcKey& key : PcKeys) keysWithUsage += key.usage != 0;
  // The equal count catches what the loop below cannot: a key given a usage in PcKeys but no row
  // in this table. Entries whose usage is 0 are left out, as no row here stands for them.
  EXPECT_EQ(keysWithUsage, static_cast<int>(std::size(keys)));
  for (const auto& [code, scancode] : keys) {
    const PcKey* byName = PcKeyOfCode(code);
    // Stops the test on an unknown name; otherwise two failed lookups would compare equal as null
    // pointers and the row would pass.
    ASSERT_NE(byName, nullptr) << code;
    // SDL numbers its scancodes by the USB keyboard usages, so a scancode can be looked up as a
    // usage directly. Both lookups must return the very same entry, not just equal ones.
    EXPECT_EQ(PcKeyOfUsage(scancode), byName) << code;
  }
  EXPECT_EQ(PcKeyOfUsage(SDL_SCANCODE_KP_EQUALS), nullptr) << "a key the PC has not";
  EXPECT_EQ(PcKeyOfCode("NoSuchKey"), nullptr);
}

// The whole road from SDL event to the window's ring, as the window's thread takes it.
class SdlToRing : public testing::Test {
 protected:
  // Converts one event and hands each message to the screen in order, returning one result per
  // message; an event that gives no message returns an empty list. It goes through Messages, so
  // keyState carries over between calls here too.
  std::vector<WindowMessageResult> Feed(const SDL_Event& event) {
    std::vector<WindowMessageResult> results;
    // Taken as the window's side and held until the event's last message is handled, so the
    // messages of one event go in together.
    LockHold hold(screen->lock, LockSide::Window);
    // The key part of the event union is read only for key events; a text event keeps other data
    // there, so it gets a state with no modifier set.
    const KeyboardState keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP
                                   ? KeyboardStateOf(event.key.keysym.mod)
                                   : KeyboardState{};
    for (const WindowMessage& m : Messages(event))
      results.push_back(HandleWindowMessage(screen, m, keys));
    return results;
  }
  // Must stay declared before screen, whose initializer calls it: members are initialized in the
  // order of their declaration.
  FakeConsole console;
  ScreenContext* screen = console.Screen();
};

TEST_F(SdlToRing, KeysThatEndAWaitAndKeysThatDoNot) {
  Feed(Down(SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT));
  Feed(Down(SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT));
  Feed(Down(SDL_SCANCODE_X, SDLK_x, KMOD_LALT));
  // Belongs to the Alt+X just before it, and so must not register a key either.
  Feed(Text("x"));
  Feed(Down(SDL_SCANCODE_F10, SDLK_F10));
  Feed(Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT));
  EXPECT_EQ(screen->keys.window.keyRegistered, 0);
  // Comparing the whole list also proves that Alt+Enter gives exactly one message, with no
  // Character after it that could register as a key.
  EXPECT_EQ(Feed(Down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)),
            std::vector<WindowMessageResult>{WindowMessageResult::ToggleFullScreen});
  EXPECT_EQ(screen->keys.window.keyRegistered, 0);

  // Ctrl+C makes two messages, KeyDown and Character; what must be found at the ring's head is the
  // character, not the key's scan code.
  Feed(Down(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL));
  EXPECT_EQ(screen->keys.window.keyRegistered, 1);
  EXPECT_EQ(screen->keys.window.codes[screen->keys.window.head], 3) << "Ctrl+C is the character 3";
}

}  // namespace

#include "platform/sdl_window/sdl_keys.h"

#include "glyphs/code_page_866.h"
#include "platform/shared/virtual_keys.h"
#include "screen/keys/translate_key.h"

namespace {

// SDL's scancodes are the USB usages that PcKeys lists, whatever the layout.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_RETURN == 0x28 && SDL_SCANCODE_F1 == 0x3A &&
              SDL_SCANCODE_KP_ENTER == 0x58 && SDL_SCANCODE_NONUSBACKSLASH == 0x64 &&
              SDL_SCANCODE_APPLICATION == 0x65 && SDL_SCANCODE_LCTRL == 0xE0 &&
              SDL_SCANCODE_RGUI == 0xE7);

// The shifted characters of a US keyboard's non-letter keys.
int ShiftedAscii(int c) {
  const PcKey* key = PcKeyTyping(c);
  return key != nullptr && key->shifted != 0 ? key->shifted : c;
}

char32_t OtherCyrillicCase(char32_t c, bool upper) {
  if (upper && c >= U'а' && c <= U'я') return c - 0x20;
  if (upper && c == U'ё') return U'Ё';
  return c;
}

// The character the key types with the keyboard's state, as the window's keyboard sees it: the
// control characters of Enter, Tab, Backspace, Esc and Ctrl+letter, else the layout's character
// in code page 866; 0 for a key without one.
int CharacterOfKey(const SDL_Keysym& keysym, const KeyPress& key) {
  const Uint16 mod = keysym.mod;
  const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT, shift = mod & KMOD_SHIFT;
  const bool upper = shift != ((mod & KMOD_CAPS) != 0);
  const SDL_Keycode sym = keysym.sym;
  const int decided = KeyPressCharacter(key, ctrl, alt, sym >= 0 && sym < 127 ? sym : 0);
  if (decided >= 0) return decided;
  if (sym >= 'a' && sym <= 'z') return upper ? sym - 'a' + 'A' : sym;
  if (sym >= ' ' && sym < 127) return shift ? ShiftedAscii(sym) : sym;
  if (sym >= 0x80 && sym <= 0x10FFFF && !(sym & SDLK_SCANCODE_MASK)) {
    const int code = CodePage866Code(OtherCyrillicCase(static_cast<char32_t>(sym), upper));
    return code > 0 ? code : '?';
  }
  return 0;
}

// SDL follows the close of its last window with a quit event: both are one request.
constexpr Uint32 kQuitAfterCloseMs = 100;

WindowMessage Message(WindowMessageKind kind, int character) {
  return WindowMessage{kind, 0, 0, false, false, 1, character};
}

int KeyMessages(SdlKeyState* state, const SDL_KeyboardEvent& event, WindowMessage* out, int max) {
  const Uint16 mod = event.keysym.mod;
  const KeyPress key =
      KeyPressOf(PcKeyOfUsage(event.keysym.scancode), mod & KMOD_NUM, mod & KMOD_SHIFT);
  const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL;
  const bool down = event.type == SDL_KEYDOWN;
  const WindowMessage message =
      KeyMessageOf(key, down, alt, ctrl, CharacterOfKey(event.keysym, key));
  const bool system = message.kind == WindowMessageKind::SystemKeyDown;
  int count = 0;
  out[count++] = message;
  if (!down) return count;
  state->lastKeyWasSystemKey = system;  // its text, if any, is no character message
  // Control characters come with no text input: the key-down gives them, as a typed character.
  const int c = message.character;
  if (!system && c != 0 && (c < 32 || c == 127) && count < max)
    out[count++] = Message(WindowMessageKind::Character, c);
  return count;
}

int TextMessages(const SdlKeyState* state, const char* text, WindowMessage* out, int max) {
  if (state->lastKeyWasSystemKey) return 0;
  int count = 0;
  int length = 0;
  while (length < SDL_TEXTINPUTEVENT_TEXT_SIZE && text[length] != 0) ++length;
  for (int i = 0; i < length && count < max;) {
    const Utf8Character c = DecodeUtf8(text + i, length - i);
    i += c.length;
    const int code = CodePage866Code(c.character);
    out[count++] = Message(WindowMessageKind::Character, code > 0 ? code : '?');
  }
  return count;
}

}  // namespace

int SdlEventToWindowMessages(SdlKeyState* state, const SDL_Event& event, WindowMessage* out,
                             int max) {
  if (max < 1) return 0;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return KeyMessages(state, event.key, out, max);
    case SDL_TEXTINPUT:
      return TextMessages(state, event.text.text, out, max);
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_CLOSE) return 0;
      state->windowCloseSeen = true;
      state->lastWindowCloseTicks = event.window.timestamp;
      out[0] = Message(WindowMessageKind::Close, 0);
      return 1;
    case SDL_QUIT:
      if (state->windowCloseSeen &&
          event.quit.timestamp - state->lastWindowCloseTicks <= kQuitAfterCloseMs)
        return 0;
      out[0] = Message(WindowMessageKind::Close, 0);
      return 1;
    default:
      return 0;
  }
}

KeyboardState KeyboardStateOf(Uint16 mod) {
  KeyboardState keys{};
  keys.shift = mod & KMOD_SHIFT;
  keys.leftControl = mod & KMOD_LCTRL;
  keys.rightControl = mod & KMOD_RCTRL;
  keys.control = keys.leftControl || keys.rightControl;
  keys.leftAlt = mod & KMOD_LALT;
  keys.rightAlt = mod & KMOD_RALT;
  keys.alt = keys.leftAlt || keys.rightAlt;
  return keys;
}

KeyboardState SdlKeyboardState() { return KeyboardStateOf(static_cast<Uint16>(SDL_GetModState())); }

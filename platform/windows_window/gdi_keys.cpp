#include "platform/windows_window/gdi_keys.h"

#include "glyphs/code_page_866.h"

namespace {

bool Down(const BYTE* state, int virtualKey) { return (state[virtualKey] & 0x80) != 0; }

// The character a key message gives with the keyboard as it stands at that message: none for a
// dead key (its accent waits for the next key, and asking ToAscii would use it up), else the one
// character ToAscii makes of it.
int CharacterOfKey(UINT virtualKey, int scanCode, bool released) {
  // A dead key is marked by the top bit of its character.
  if (static_cast<int>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_CHAR)) < 0) return 0;
  BYTE state[256];
  if (!GetKeyboardState(state)) return 0;
  WORD typed[2] = {};
  const UINT scan = static_cast<UINT>(scanCode) | (released ? 0x8000u : 0u);
  return ToAscii(virtualKey, scan, state, typed, 0) == 1 ? typed[0] & 0xFF : 0;
}

// A typed UTF-16 character as its code page 866 code: '?' where the code page has none, so that
// every typed character still gives a code. The control characters keep their own codes.
int CodeOfTyped(GdiKeyState* state, wchar_t unit) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    state->highSurrogate = unit;
    return -1;  // the character is whole with its second half
  }
  const bool secondHalf = unit >= 0xDC00 && unit <= 0xDFFF;
  const bool pairWhole = secondHalf && state->highSurrogate != 0;
  state->highSurrogate = 0;
  if (secondHalf) return pairWhole ? '?' : -1;  // beyond the code page, or a stray half
  if (unit < 0x80) return unit;
  const int code = CodePage866Code(static_cast<char32_t>(unit));
  return code > 0 ? code : '?';
}

struct KindOf {
  UINT message;
  WindowMessageKind kind;
};

constexpr KindOf kKinds[] = {
    {WM_KEYDOWN, WindowMessageKind::KeyDown},
    {WM_KEYUP, WindowMessageKind::KeyUp},
    {WM_SYSKEYDOWN, WindowMessageKind::SystemKeyDown},
    {WM_SYSKEYUP, WindowMessageKind::SystemKeyUp},
    {WM_CHAR, WindowMessageKind::Character},
    {WM_CLOSE, WindowMessageKind::Close},
};

}  // namespace

bool GdiWindowMessage(GdiKeyState* state, UINT message, WPARAM wParam, LPARAM lParam,
                      WindowMessage* out) {
  const KindOf* found = nullptr;
  for (const KindOf& k : kKinds)
    if (k.message == message) found = &k;
  if (!found) return false;
  // The key data of a key or character message: repeat count, scan code, extended and Alt bits.
  const auto data = static_cast<unsigned long>(lParam);
  WindowMessage m{};
  m.kind = found->kind;
  m.repeatCount = static_cast<int>(data & 0xFFFF);
  m.scanCode = static_cast<int>((data >> 16) & 0xFF);
  m.extended = (data >> 24) & 1;
  m.altDown = (data >> 29) & 1;
  switch (m.kind) {
    case WindowMessageKind::Close:
      m = WindowMessage{WindowMessageKind::Close, 0, 0, false, false, 1, 0};
      break;
    case WindowMessageKind::Character:
      m.character = CodeOfTyped(state, static_cast<wchar_t>(wParam));
      if (m.character < 0) return false;
      break;
    default: {
      m.virtualKey = static_cast<int>(wParam & 0xFF);
      const bool released =
          m.kind == WindowMessageKind::KeyUp || m.kind == WindowMessageKind::SystemKeyUp;
      m.character = CharacterOfKey(static_cast<UINT>(m.virtualKey), m.scanCode, released);
      break;
    }
  }
  *out = m;
  return true;
}

KeyboardState GdiKeyboardState() {
  BYTE state[256];
  KeyboardState keys{};
  if (!GetKeyboardState(state)) return keys;
  keys.shift = Down(state, VK_SHIFT);
  keys.control = Down(state, VK_CONTROL);
  keys.leftControl = Down(state, VK_LCONTROL);
  keys.rightControl = Down(state, VK_RCONTROL);
  keys.alt = Down(state, VK_MENU);
  keys.leftAlt = Down(state, VK_LMENU);
  keys.rightAlt = Down(state, VK_RMENU);
  return keys;
}

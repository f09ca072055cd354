// TranslateKey on random inputs: any typed byte with any scan code, virtual key and modifiers
// gives no code, a character code 0-255, or an extended code 255 + 256 * byte. And for the keys
// of the PC key table, with any modifiers: a key that types a character always gives a code, and
// a key with no character and no codes (Shift, Ctrl, Alt, the locks) never does.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/linux/linux_platform.h"
#include "screen/keys/translate_key.h"
#include "screen/screen_context.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool IsKeyCode(std::int32_t code) {
  const bool none = code == NoKeyCode;
  const bool characterCode = code >= 0 && code <= 255;
  const bool extended = code > 255 && (code & 0xFF) == 255 && code <= 255 + 256 * 255;
  return none || characterCode || extended;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 16) return 0;
  static ScreenContext* const screen = NewScreenContext(LinuxPlatformServices());
  std::int32_t values[4];
  std::memcpy(values, data, sizeof values);
  const int character = values[0] & 0xFF;  // the byte the key typed
  const std::uint32_t modifiers = static_cast<std::uint32_t>(values[3]);
  Check(IsKeyCode(TranslateKey(screen, character, values[1], values[2], modifiers)));

  const PcKey& key = PcKeys[static_cast<std::uint32_t>(values[1]) % PcKeyCount];
  const std::uint32_t keyModifiers =
      (modifiers & ~ExtendedKeyModifier) | (key.extended ? ExtendedKeyModifier : 0);
  const std::int32_t code =
      TranslateKey(screen, key.character, key.scanCode, key.virtualKey, keyModifiers);
  Check(IsKeyCode(code));
  if (key.character != 0) Check(code != NoKeyCode);
  const bool noCodes =
      key.codes[0] == 0 && key.codes[1] == 0 && key.codes[2] == 0 && key.codes[3] == 0;
  if (key.character == 0 && noCodes) Check(code == NoKeyCode);
  return 0;
}

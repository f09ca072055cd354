// TranslateKey on random inputs: any typed byte with any scan code, virtual key and modifiers
// gives no code, a character code 0-255, or an extended code 255 + 256 * byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/linux_platform.h"
#include "screen/screen_layer.h"
#include "screen/translate_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 16) return 0;
  InstallPlatformServices(LinuxPlatformServices());
  std::int32_t values[4];
  std::memcpy(values, data, sizeof values);
  const int character = values[0] & 0xFF;  // the byte the key typed
  const std::int32_t code =
      TranslateKey(character, values[1], values[2], static_cast<std::uint32_t>(values[3]));
  const bool none = code == NoKeyCode;
  const bool characterCode = code >= 0 && code <= 255;
  const bool extended = code > 255 && (code & 0xFF) == 255 && code <= 255 + 256 * 255;
  if (!none && !characterCode && !extended) std::abort();
  return 0;
}

// The terminal's key parser on random byte streams: every byte is consumed, the parser always
// moves on once no more bytes will come, and a sequence gives at most one key press.
#include <cstdint>
#include <cstdlib>

#include "platform/terminal_keys.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const int length = static_cast<int>(size);
  // As the bytes arrive one by one: a prefix is either taken or left for more bytes.
  for (int prefix = 0; prefix <= length && prefix < 64; ++prefix) {
    ConsoleKeyEvent event{};
    bool isKey = false;
    const int taken = ParseTerminalKey(data, prefix, false, &event, &isKey);
    Check(taken >= 0 && taken <= prefix);
  }
  // All at once, with nothing more to come: everything is consumed, a piece at a time.
  int at = 0, keys = 0, steps = 0;
  while (at < length) {
    ConsoleKeyEvent event{};
    bool isKey = false;
    const int taken = ParseTerminalKey(data + at, length - at, true, &event, &isKey);
    Check(taken >= 1 && taken <= length - at);
    if (isKey) {
      ++keys;
      Check(event.character >= 0 && event.character <= 255);
    }
    at += taken;
    Check(++steps <= length);
  }
  Check(keys <= length);
  return 0;
}

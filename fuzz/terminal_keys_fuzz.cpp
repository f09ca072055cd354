// The terminal's key parser on random byte streams: every byte is consumed, the parser always
// moves on once no more bytes will come, and a sequence gives at most one key press. Each key
// stands for the bytes it took: they alone give it again, and it is a key of the PC key table.
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/terminal_keys.h"
#include "screen/keys/translate_key.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool SameKey(const ConsoleKeyEvent& a, const ConsoleKeyEvent& b) {
  return a.keyDown == b.keyDown && a.repeatCount == b.repeatCount && a.character == b.character &&
         a.scanCode == b.scanCode && a.virtualKey == b.virtualKey && a.modifiers == b.modifiers;
}

// A key the keyboard has: a character beyond ASCII (no key), or a key of PcKeys, as itself or
// as the editing key a keypad key is without Num Lock, with the key's own extended bit.
bool IsTableKey(const ConsoleKeyEvent& event) {
  if (event.scanCode == 0 && event.virtualKey == 0) return event.character > 0;
  const bool extended = (event.modifiers & ExtendedKeyModifier) != 0;
  for (const PcKey& key : PcKeys)
    if (key.scanCode == event.scanCode && key.extended == extended &&
        (key.virtualKey == event.virtualKey || key.virtualKeyWithoutNumLock == event.virtualKey))
      return true;
  return false;
}

bool IsUnknownSequence(const ConsoleKeyEvent& event) {
  return event.scanCode == ScanCodeEscape && event.modifiers == 0;
}

// Whatever was taken stands for the key on its own: parsed alone, with nothing to follow, the
// same bytes give the same key (or the same non-key).
void CheckTakenAlone(const std::uint8_t* data, int taken, bool isKey, const ConsoleKeyEvent& key) {
  ConsoleKeyEvent again{};
  bool againIsKey = false;
  Check(ParseTerminalKey(data, taken, true, &again, &againIsKey) == taken);
  Check(againIsKey == isKey);
  if (isKey) Check(SameKey(again, key));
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
    if (taken > 0) CheckTakenAlone(data, taken, isKey, event);
  }
  // All at once, with nothing more to come: everything is consumed, a piece at a time.
  int at = 0, keys = 0, steps = 0;
  while (at < length) {
    ConsoleKeyEvent event{};
    bool isKey = false;
    const int taken = ParseTerminalKey(data + at, length - at, true, &event, &isKey);
    Check(taken >= 1 && taken <= length - at);
    CheckTakenAlone(data + at, taken, isKey, event);
    if (isKey) {
      ++keys;
      Check(event.character >= 0 && event.character <= 255);
      Check(IsTableKey(event));
      // A key without a character is named by a sequence, and a sequence starts with Esc.
      if (event.character == 0 && event.scanCode != ScanCodeSpace) Check(data[at] == 0x1B);
      // A sequence this parser does not know is taken whole: one broken off before its final
      // byte (rxvt's '$' is one too) was broken by a byte that no sequence holds, unless it ran
      // past the limit. (The Linux console's ESC [ [ X is four bytes, whatever X is.)
      const std::uint8_t last = data[at + taken - 1];
      const bool console = taken >= 3 && data[at + 1] == '[' && data[at + 2] == '[';
      if (IsUnknownSequence(event) && taken > 1 && taken < 32 && at + taken < length &&
          !(last >= 0x40 && last <= 0x7E) && last != '$' && !console) {
        const std::uint8_t next = data[at + taken];
        Check(next < 0x20 || next > 0x7E);
      }
    }
    at += taken;
    Check(++steps <= length);
  }
  Check(keys <= length);
  return 0;
}

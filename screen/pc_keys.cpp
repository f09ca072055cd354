/*
 * Finds a key's row in PcKeys by USB usage, code, virtual key or character. The usage goes through
 * an index built at compile time; the other three scan the table, so the first matching row wins.
 */
#include "screen/pc_keys.h"

#include <array>

namespace {

constexpr int kUsages = 256;

// The row of each USB usage, -1 for none: SDL's scancodes are looked up on every key event.
constexpr std::array<std::int16_t, kUsages> RowsByUsage() {
  std::array<std::int16_t, kUsages> rows{};
  // Row 0 is a real key, so an empty slot needs -1.
  rows.fill(-1);
  for (int i = 0; i < PcKeyCount; ++i) {
    const int usage = PcKeys[i].usage;
    if (usage <= 0 || usage >= kUsages) continue;
    // This runs in constant evaluation, where a throw stops the build.
    if (rows[usage] >= 0) throw "two keys at one usage";
    rows[usage] = static_cast<std::int16_t>(i);
  }
  return rows;
}
constexpr std::array<std::int16_t, kUsages> kRowOfUsage = RowsByUsage();

constexpr bool VirtualKeysAreSet() {
  for (const PcKey& key : PcKeys)
    if (key.virtualKey == 0) return false;
  return true;
}
static_assert(VirtualKeysAreSet(), "a key without a virtual key would be found for 0");

}  // namespace

const PcKey* PcKeyOfUsage(int usage) {
  if (usage <= 0 || usage >= kUsages || kRowOfUsage[usage] < 0) return nullptr;
  return &PcKeys[kRowOfUsage[usage]];
}

const PcKey* PcKeyOfCode(std::string_view code) {
  for (const PcKey& key : PcKeys)
    if (code == key.code) return &key;
  return nullptr;
}

const PcKey* PcKeyOfVirtualKey(int virtualKey) {
  for (const PcKey& key : PcKeys)
    if (key.virtualKey == virtualKey) return &key;
  return nullptr;
}

const PcKey* PcKeyTyping(int character) {
  // 0 means no character; searching for it would match a key with 0 in either field.
  if (character == 0) return nullptr;
  for (const PcKey& key : PcKeys)
    if (key.character == character || key.shifted == character) return &key;
  return nullptr;
}

#include "screen/keys/pc_keys.h"

#include <array>

namespace {

constexpr int kIndexSize = 256;  // usages and virtual keys are below it
using RowIndex = std::array<std::int16_t, kIndexSize>;

// The first row of each USB usage or virtual key, -1 for none: the windows look their keys up on
// every key event, TranslateKey its key's character.
template <typename Value>
constexpr RowIndex RowsBy(Value value, bool unique) {
  RowIndex rows{};
  rows.fill(-1);
  for (int i = 0; i < PcKeyCount; ++i) {
    const int v = value(PcKeys[i]);
    if (v <= 0 || v >= kIndexSize) continue;
    if (rows[v] >= 0 && unique) throw "two keys at one usage";
    if (rows[v] < 0) rows[v] = static_cast<std::int16_t>(i);
  }
  return rows;
}
constexpr RowIndex kRowOfUsage = RowsBy([](const PcKey& key) { return key.usage; }, true);
// A key that only a terminal's keypad has (no usage) gives its virtual key no character.
constexpr RowIndex kRowOfVirtualKey =
    RowsBy([](const PcKey& key) { return key.usage != 0 ? key.virtualKey : 0; }, false);

const PcKey* RowAt(const RowIndex& index, int value) {
  if (value <= 0 || value >= kIndexSize || index[value] < 0) return nullptr;
  return &PcKeys[index[value]];
}

}  // namespace

const PcKey* PcKeyOfUsage(int usage) { return RowAt(kRowOfUsage, usage); }

const PcKey* PcKeyOfCode(std::string_view code) {
  for (const PcKey& key : PcKeys)
    if (code == key.code) return &key;
  return nullptr;
}

const PcKey* PcKeyOfVirtualKey(int virtualKey) { return RowAt(kRowOfVirtualKey, virtualKey); }

const PcKey* PcKeyTyping(int character) {
  if (character == 0) return nullptr;
  for (const PcKey& key : PcKeys)
    if (key.character == character || key.shifted == character) return &key;
  return nullptr;
}

#include "glyphs/code_page_866_utf8.h"

#include <algorithm>
#include <array>

#include "glyphs/code_page_866.h"

namespace {

// The codes of the characters beyond ASCII: the code page table read the other way, so the two
// cannot disagree. All of them lie in the first 65536 code points, on a few pages of 256; a page
// the code page touches gets a slot of 256 codes (0 where it has no character, as no character
// beyond ASCII has code 0), so a character's code is two look-ups.
constexpr bool AllInFirstPlane() {
  for (char32_t c : CodePage866)
    if (c >= 0x10000) return false;
  return true;
}
static_assert(AllInFirstPlane(), "the reverse table and a key's text hold only the first plane");

constexpr int PageCount() {
  std::array<bool, 256> used{};
  int n = 0;
  for (char32_t c : CodePage866)
    if (c >= 0x80 && !used[c >> 8]) used[c >> 8] = true, ++n;
  return n;
}

struct ReverseTable {
  std::array<std::uint8_t, 256> slotOfPage{};  // 0: no character on the page; slot n - 1 else
  std::array<std::array<std::uint8_t, 256>, PageCount()> codes{};
  bool eachCharacterOnce = true;
};

constexpr ReverseTable BuildReverseTable() {
  ReverseTable table;
  int slots = 0;
  for (int code = 0; code < 256; ++code) {
    const char32_t c = CodePage866[code];
    if (c < 0x80) continue;
    std::uint8_t& slot = table.slotOfPage[c >> 8];
    if (slot == 0) slot = std::uint8_t(++slots);
    std::uint8_t& entry = table.codes[slot - 1][c & 0xFF];
    if (entry != 0) table.eachCharacterOnce = false;
    entry = std::uint8_t(code);
  }
  return table;
}

constexpr ReverseTable Reverse = BuildReverseTable();
static_assert(Reverse.eachCharacterOnce, "a character stands at two codes of the code page");

}  // namespace

// DecodeUtf8 gives U+FFFD for what is no character, so the one real U+FFFD (EF BF BD) is told
// apart by its lead byte and length.
const char* Utf8Fault(const std::uint8_t* bytes, const Utf8Character& c) {
  if (c.character == 0) return "a NUL";
  if (c.character != U'\uFFFD') return nullptr;
  const std::uint8_t lead = bytes[0];
  if (lead == 0xEF && c.length == 3) return nullptr;
  if (lead >= 0x80 && lead <= 0xBF) return "a continuation byte with no lead byte";
  if (lead == 0xC0 || lead == 0xC1) return "an overlong form";
  if (lead >= 0xF5) return "a byte that UTF-8 never holds";
  if (c.cutShort) return "a character cut short by the end of the text";
  // A second byte that would continue some character, but not one of this lead byte's.
  const std::uint8_t next = bytes[1];
  if (c.length == 1 && next >= 0x80 && next <= 0xBF) {
    if (lead == 0xE0 || lead == 0xF0) return "an overlong form";
    if (lead == 0xED) return "a surrogate";
    if (lead == 0xF4) return "a code point past U+10FFFF";
  }
  return "a character broken off by a byte that cannot continue it";
}

std::uint8_t Cp866CodeOfCharacter(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  const int slot = c < 0x10000 ? Reverse.slotOfPage[c >> 8] : 0;
  const std::uint8_t code = slot ? Reverse.codes[slot - 1][c & 0xFF] : 0;
  return code ? code : ReplacementCode;
}

Utf8Conversion Utf8ToCp866(std::string_view text, std::uint8_t* out) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0, n = 0;
  while (i < size) {
    if (bytes[i] - 1u < 0x7Fu) {  // ASCII but NUL: the same code
      out[n++] = bytes[i++];
      continue;
    }
    const int remaining = static_cast<int>(std::min<std::size_t>(size - i, 4));
    const Utf8Character c = DecodeUtf8(bytes + i, remaining);
    if (const char* fault = Utf8Fault(bytes + i, c)) return {false, 0, i, fault};
    out[n++] = Cp866CodeOfCharacter(c.character);
    i += static_cast<std::size_t>(c.length);
  }
  return {true, n, 0, nullptr};
}

int Cp866KeyText(std::uint8_t code, char* out) {
  int length = 0;
  if (code < 0x80)
    out[length++] = static_cast<char>(code);  // code 0 is the NUL that ends ""
  else
    length = EncodeUtf8(CodePage866[code], out);
  out[length] = '\0';
  return code == 0 ? 0 : length;
}

#include "glyphs/code_page_866_utf8.h"

#include <algorithm>
#include <array>

#include "glyphs/code_page_866.h"

namespace {

// The codes of the characters beyond ASCII, sorted by character: the code page table read the
// other way, so the two cannot disagree.
struct CharacterCode {
  char32_t character;
  std::uint8_t code;
};

constexpr int BeyondAsciiCount() {
  int n = 0;
  for (char32_t c : CodePage866) n += c >= 0x80;
  return n;
}

constexpr std::array<CharacterCode, BeyondAsciiCount()> BeyondAscii() {
  std::array<CharacterCode, BeyondAsciiCount()> table{};
  int n = 0;
  for (int code = 0; code < 256; ++code)
    if (CodePage866[code] >= 0x80) table[n++] = {CodePage866[code], std::uint8_t(code)};
  std::sort(table.begin(), table.end(),
            [](CharacterCode a, CharacterCode b) { return a.character < b.character; });
  return table;
}

constexpr auto CodesBeyondAscii = BeyondAscii();

constexpr bool EachCharacterOnce() {
  for (std::size_t i = 1; i < CodesBeyondAscii.size(); ++i)
    if (CodesBeyondAscii[i - 1].character == CodesBeyondAscii[i].character) return false;
  return true;
}
static_assert(EachCharacterOnce(), "a character stands at two codes of the code page");

constexpr bool AllInThreeBytes() {
  for (char32_t c : CodePage866)
    if (c >= 0x10000) return false;
  return true;
}
static_assert(AllInThreeBytes(), "a key's text must fit Cp866Utf8Size");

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
  const auto* end = CodesBeyondAscii.end();
  const auto* found = std::lower_bound(
      CodesBeyondAscii.begin(), end, c,
      [](CharacterCode entry, char32_t character) { return entry.character < character; });
  return found != end && found->character == c ? found->code : ReplacementCode;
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

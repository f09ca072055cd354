// Random bytes as UTF-8 text for printing, against what the conversion promises: text it takes
// gives one code a character, each code the character's own (or the replacement code); text it
// refuses has a fault at a byte before which the text is good, and gives nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "glyphs/code_page_866.h"
#include "glyphs/code_page_866_utf8.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool CodeIsCharacter(std::uint8_t code, char32_t c) { return CodePage866[code] == c; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> out(size + 1);
  const Utf8Conversion r = Utf8ToCp866(text, out.data());
  if (!r.ok) {
    Check(r.length == 0 && r.fault != nullptr && r.offset < size);
    Check(Utf8ToCp866(text.substr(0, r.offset), out.data()).ok);
    return 0;
  }
  Check(r.fault == nullptr && std::memchr(data, 0, size) == nullptr);
  std::size_t i = 0, k = 0;
  while (i < size) {
    const Utf8Character c = DecodeUtf8(data + i, static_cast<int>(size - i < 4 ? size - i : 4));
    Check(k < r.length);
    // ASCII keeps its value; anything else is its own code or the replacement.
    if (c.character < 0x80)
      Check(out[k] == c.character);
    else
      Check(out[k] == ReplacementCode || CodeIsCharacter(out[k], c.character));
    ++k;
    i += static_cast<std::size_t>(c.length);
  }
  Check(k == r.length);
  return 0;
}

// UTF-8 text to code page 866 codes and back, for the library's UTF-8 printing and its keys.
//
// How characters map to codes:
// - U+0001 to U+001F and U+007F stay the control codes they are: each becomes the code of the
//   same value, so "\n" breaks the line, "\a" beeps, "\t" tabs, and ASCII text prints exactly as
//   the same bytes would through the code page 866 call.
// - The PC symbols that the glyph sets draw at those codes (☺ U+263A, ♥ U+2665, ⌂ U+2302 ...)
//   map to their codes as well, so a program can name them by their characters.
// - Every other character of the code page maps to its code (U+00A0 to 255); a character the
//   code page lacks becomes ReplacementCode, one code for each character, so its neighbours
//   stay as they are.
// - U+0000 is no text: a NUL anywhere makes the whole text invalid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "glyphs/code_page_866.h"

// The code shown for a character outside code page 866: the small square.
inline constexpr std::uint8_t ReplacementCode = 254;

// Why the bytes at the front of some text, which DecodeUtf8 read as c, are no character of text
// ("an overlong form", "a surrogate", "a NUL", ...); nullptr when they are one.
const char* Utf8Fault(const std::uint8_t* bytes, const Utf8Character& c);

// The code a character of UTF-8 text becomes (see the rules above); ReplacementCode for one the
// code page lacks. U+0000 gives 0, although text never holds it.
std::uint8_t Cp866CodeOfCharacter(char32_t c);

// The outcome of a conversion. On failure nothing was converted: `length` is 0, and `offset`
// and `fault` say where the text stops being UTF-8 and why.
struct Utf8Conversion {
  bool ok;
  std::size_t length;  // the codes written
  std::size_t offset;  // the byte the fault begins at
  const char* fault;   // "an overlong form", "a surrogate", ...; nullptr when ok
};

// Converts UTF-8 text into code page 866 codes, one a character, into out (room for text.size()
// codes: no character takes less than a byte). Text with an overlong form, a surrogate, a code
// point past U+10FFFF, a sequence cut short or broken, a byte that starts none, or a NUL fails
// as a whole: none of it is to be printed (out may hold codes of what came before the fault).
Utf8Conversion Utf8ToCp866(std::string_view text, std::uint8_t* out);

// What a key of code page 866 code `code` typed, as UTF-8 with a NUL after it, into out (room
// for Cp866Utf8Size bytes); returns the length without the NUL. Codes 1-31 and 127 are the
// control characters of the same value (Enter 13 gives "\r", Esc 27 gives "\x1b"), the others
// the code page's characters; code 0 types nothing and gives "".
inline constexpr int Cp866Utf8Size = 4;
int Cp866KeyText(std::uint8_t code, char* out);

// Code page 866: the character each byte stands for, as a Unicode code point. The lower 32 codes
// and 0x7F are the PC symbols the glyph sets draw there; 0x00 is shown as a space.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Sixteen codes to a line, as the code page is usually drawn.
// clang-format off
inline constexpr std::array<char32_t, 256> CodePage866 = {
    // 0x00-0x1F: the PC symbols
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20-0x7F: ASCII, with the house at 0x7F
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80-0xAF: Cyrillic capitals, lower case а-п
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О', U'П',
    U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц', U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э', U'Ю', U'Я',
    U'а', U'б', U'в', U'г', U'д', U'е', U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о', U'п',
    // 0xB0-0xDF: shades, box drawing, blocks
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0-0xFF: lower case р-я, the Ukrainian and Belarusian letters, symbols
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я',
    U'Ё', U'ё', U'Є', U'є', U'Ї', U'ї', U'Ў', U'ў', U'°', U'∙', U'·', U'√', U'№', U'¤', U'■', U'\u00A0',
};
// clang-format on

// The code page 866 code of a character, or -1 where the code page has none. The space and the
// symbols at 0x01-0x1F and 0x7F map back to their codes; U+0000 maps to 0.
constexpr int CodePage866Code(char32_t c) {
  if (c == 0) return 0;
  if (c < 0x80) return static_cast<int>(c) == 0x7F ? -1 : static_cast<int>(c);
  for (int code = 1; code < 256; ++code)
    if (CodePage866[code] == c) return code;
  return -1;
}

// Encodes one code point as UTF-8 into out (at least 4 bytes); returns the number of bytes.
constexpr int EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// One character decoded from the front of UTF-8 bytes.
struct Utf8Character {
  char32_t character;  // U+FFFD for bytes that are no character
  int length;          // the bytes it takes: at least 1
  bool cutShort;       // the bytes end inside the character: more of them may complete it
};

// Decodes the character at the front of length bytes (at least 1). Only the shortest form of a
// code point up to U+10FFFF, and no surrogate, is a character. A byte that can start none is
// U+FFFD of one byte; a character broken off by a byte that cannot go on with it is U+FFFD of the
// bytes before the break, so the byte that broke it starts the next character.
template <typename Byte>
constexpr Utf8Character DecodeUtf8(const Byte* bytes, int length) {
  const auto b = [bytes](int i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = b(0);
  if (lead < 0x80) return {lead, 1, false};
  const int size = lead >= 0xC2 && lead <= 0xDF   ? 2
                   : lead >= 0xE0 && lead <= 0xEF ? 3
                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                  : 0;
  if (size == 0) return {U'\uFFFD', 1, false};
  // The second byte's range keeps out overlong forms, surrogates and what lies past U+10FFFF.
  const std::uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const std::uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  char32_t c = lead & (0x7F >> size);
  for (int i = 1; i < size; ++i) {
    if (i == length) return {U'\uFFFD', i, true};
    const std::uint8_t next = b(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {U'\uFFFD', i, false};
    c = (c << 6) | (next & 0x3F);
  }
  return {c, size, false};
}

// A text written in the source as UTF-8 (a u8 literal, or a char array that holds UTF-8) and
// stored as code page 866 bytes; N is the literal's size, so the result has room for every
// character. length is the text's length in bytes.
template <std::size_t N>
struct Cp866Text {
  std::array<std::uint8_t, N> bytes{};
  int length = 0;

  template <typename Char>
  constexpr Cp866Text(const Char (&utf8)[N]) {
    int i = 0;
    while (i + 1 < static_cast<int>(N)) {
      const Utf8Character c = DecodeUtf8(utf8 + i, static_cast<int>(N) - 1 - i);
      const int code = CodePage866Code(c.character);  // U+FFFD is none of its characters
      if (code < 0) throw "text holds a character that code page 866 lacks";
      bytes[length++] = static_cast<std::uint8_t>(code);
      i += c.length;
    }
  }
  constexpr const std::uint8_t* data() const { return bytes.data(); }
};

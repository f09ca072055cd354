// The public calls that take text in UTF-8, read PSF2 fonts and write PNG pictures.
#include <cstring>
#include <vector>

#include "glyphs/code_page_866.h"
#include "library/interface.h"
#include "screen/screen_layer.h"

namespace {

// The next character of strict UTF-8 at `at` (no overlong forms, surrogates or values past
// U+10FFFF), or -1; `n` gets its length.
long NextCharacter(const unsigned char* at, std::size_t left, int* n) {
  const unsigned char b = at[0];
  int length = b < 0x80             ? 1
               : (b & 0xE0) == 0xC0 ? 2
               : (b & 0xF0) == 0xE0 ? 3
               : (b & 0xF8) == 0xF0 ? 4
                                    : 0;
  if (length == 0 || static_cast<std::size_t>(length) > left) return -1;
  long c = length == 1 ? b : b & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((at[i] & 0xC0) != 0x80) return -1;
    c = (c << 6) | (at[i] & 0x3F);
  }
  static constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  *n = length;
  return c;
}

}  // namespace

int PrintUtf8(glz_screen* screen, const char* text, std::ptrdiff_t length) {
  if (text == nullptr) return Fail(GLZ_ERROR_ARGUMENT, "glz_print_utf8: no text");
  if (length < 0) length = static_cast<std::ptrdiff_t>(std::strlen(text));
  std::vector<char> codes;
  codes.reserve(static_cast<std::size_t>(length));
  const auto* at = reinterpret_cast<const unsigned char*>(text);
  for (std::size_t i = 0; i < static_cast<std::size_t>(length);) {
    int n = 0;
    const long c = NextCharacter(at + i, static_cast<std::size_t>(length) - i, &n);
    if (c < 0) return Fail(GLZ_ERROR_ENCODING, "glz_print_utf8: no UTF-8 at byte %zu", i);
    if (c == 0) return Fail(GLZ_ERROR_ENCODING, "glz_print_utf8: a NUL at byte %zu", i);
    const int code = CodePage866Code(static_cast<char32_t>(c));
    codes.push_back(static_cast<char>(code < 0 ? GLZ_REPLACEMENT_CODE : code));
    i += static_cast<std::size_t>(n);
  }
  return glz_print(screen, codes.data(), codes.size());
}

int LoadPsf2(glz_screen*, const char* path) {
  if (path == nullptr) return Fail(GLZ_ERROR_ARGUMENT, "glz_load_psf2: no path");
  return Fail(GLZ_ERROR_FORMAT, "glz_load_psf2: not built yet");
}

int SavePicture(glz_screen*, GraphicsScreen*, const char* path) {
  if (path == nullptr) return Fail(GLZ_ERROR_ARGUMENT, "glz_save_png: no path");
  return Fail(GLZ_ERROR_FILE, "glz_save_png: not built yet");
}

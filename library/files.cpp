// The public calls that take text in UTF-8, read console fonts and write PNG pictures.
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "glyphs/code_page_866.h"
#include "glyphs/code_page_866_utf8.h"
#include "glyphs/psf2_font.h"
#include "library/font_file.h"
#include "library/interface.h"
#include "library/png_writer.h"
#include "screen/graphics_screen.h"
#include "screen/screen_context.h"

static_assert(ReplacementCode == GLZ_REPLACEMENT_CODE);

namespace {

// Sizes a buffer of n bytes; false when the memory is not there (no exception may leave a call
// of the C interface).
bool Reserve(std::vector<std::uint8_t>& buffer, std::size_t n) {
  try {
    buffer.resize(n);
    return true;
  } catch (const std::exception&) {  // std::bad_alloc, or std::length_error past max_size()
    return false;
  }
}

int NoMemory(const char* call, std::size_t n) {
  return Fail(GLZ_ERROR_MEMORY, "%s: no memory for %zu bytes", call, n);
}

}  // namespace

int PrintUtf8(OpenScreen* screen, const char* text, std::ptrdiff_t length) {
  if (text == nullptr) return Fail(GLZ_ERROR_ARGUMENT, "glz_print_utf8: no text");
  const std::string_view view =
      length < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(length));
  // Short text converts on the stack; the request then carries the whole text at once.
  std::uint8_t small[1024];
  std::vector<std::uint8_t> large;
  std::uint8_t* codes = small;
  if (view.size() > sizeof small) {
    if (!Reserve(large, view.size())) return NoMemory("glz_print_utf8", view.size());
    codes = large.data();
  }
  const Utf8Conversion converted = Utf8ToCp866(view, codes);
  if (!converted.ok)
    return Fail(GLZ_ERROR_ENCODING, "glz_print_utf8: %s at byte %zu", converted.fault,
                converted.offset);
  return PrintBytes(screen, reinterpret_cast<const char*>(codes), converted.length);
}

extern "C" {

int glz_utf8_to_cp866(const char* text, ptrdiff_t length, char* out, size_t size,
                      size_t* converted) try {
  if (converted) *converted = 0;
  if (text == nullptr || converted == nullptr || (out == nullptr && size != 0))
    return Fail(GLZ_ERROR_ARGUMENT, "glz_utf8_to_cp866: no text, output or count");
  const std::string_view view =
      length < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(length));
  std::vector<std::uint8_t> codes;
  if (!Reserve(codes, view.size())) return NoMemory("glz_utf8_to_cp866", view.size());
  const Utf8Conversion c = Utf8ToCp866(view, codes.data());
  if (!c.ok)
    return Fail(GLZ_ERROR_ENCODING, "glz_utf8_to_cp866: %s at byte %zu", c.fault, c.offset);
  if (c.length > size)
    return Fail(GLZ_ERROR_ARGUMENT, "glz_utf8_to_cp866: %zu codes, room for %zu", c.length, size);
  if (c.length > 0) std::memcpy(out, codes.data(), c.length);
  *converted = c.length;
  return GLZ_OK;
} catch (...) {
  return CaughtFailure(__func__);
}

uint32_t glz_cp866_to_unicode(uint8_t code) { return code == 0 ? 0 : CodePage866[code]; }

}  // extern "C"

int LoadPsf2(OpenScreen* screen, const char* path) {
  if (path == nullptr) return Fail(GLZ_ERROR_ARGUMENT, "glz_load_psf2: no path");
  const FontFile file = ReadFontFile(path);
  if (file.status != GLZ_OK) return Fail(file.status, "glz_load_psf2: %s", file.message.c_str());
  Psf2Glyphs glyphs;
  std::string error;
  if (!ParsePsf2(file.bytes.data(), file.bytes.size(), glyphs, error))
    return Fail(GLZ_ERROR_FORMAT, "glz_load_psf2: %s: %s", path, error.c_str());
  // The table keeps its own rows where the font has no glyph.
  const int h = glyphs.cellHeight;
  std::vector<std::uint8_t> rows(GLZ_GLYPH_TABLE_SIZE(h));
  if (int status = GetGlyphs(screen, h, rows.data(), rows.size()); status != GLZ_OK) return status;
  for (int code = 0; code < 256; ++code)
    if (glyphs.present[code])
      std::memcpy(&rows[code * h], &glyphs.rows[code * h], static_cast<size_t>(h));
  return SetGlyphs(screen, h, rows.data(), rows.size());
}

namespace {

// The picture as the window shows it: each pixel through the palette (or its own colour at 16
// and 32 bits), each framebuffer line as often as the window repeats it.
struct PictureRows {
  std::vector<std::uint8_t> pixels;  // a copy taken under the lock, so the writer needs none
  Rgb palette[256];
  int width, height, pitch, bytesPerPixel, lineRepeat;
};

void RowOf(void* context, int y, std::uint8_t* rgb) {
  const auto* p = static_cast<const PictureRows*>(context);
  const std::uint8_t* line = p->pixels.data() + static_cast<size_t>(y / p->lineRepeat) * p->pitch;
  for (int x = 0; x < p->width; ++x, rgb += 3) {
    std::uint32_t v = 0;
    std::memcpy(&v, line + static_cast<size_t>(x) * p->bytesPerPixel,
                static_cast<size_t>(p->bytesPerPixel));
    if (p->bytesPerPixel == 1) {
      rgb[0] = p->palette[v].red, rgb[1] = p->palette[v].green, rgb[2] = p->palette[v].blue;
    } else if (p->bytesPerPixel == 2) {  // 5-6-5, each widened to 8 bits
      const std::uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
      rgb[0] = static_cast<std::uint8_t>(r << 3 | r >> 2);
      rgb[1] = static_cast<std::uint8_t>(g << 2 | g >> 4);
      rgb[2] = static_cast<std::uint8_t>(b << 3 | b >> 2);
    } else {
      rgb[0] = static_cast<std::uint8_t>(v >> 16), rgb[1] = static_cast<std::uint8_t>(v >> 8);
      rgb[2] = static_cast<std::uint8_t>(v);
    }
  }
}

}  // namespace

int SavePicture(OpenScreen* screen, GraphicsScreen* s, const char* path) {
  if (path == nullptr) return Fail(GLZ_ERROR_ARGUMENT, "glz_save_png: no path");
  PictureRows rows{};
  {
    std::lock_guard<ScreenLock> hold(ScreenOf(screen)->lock);
    const std::size_t bytes = static_cast<size_t>(s->height) * s->pitch;
    if (!Reserve(rows.pixels, bytes)) return NoMemory("glz_save_png", bytes);
    const std::uint8_t* page = PagePixels(s, s->visiblePage);
    std::memcpy(rows.pixels.data(), page, bytes);
    std::memcpy(rows.palette, s->activePalette, sizeof rows.palette);
    rows.width = s->width;
    rows.height = s->height * s->lineRepeat;
    rows.pitch = s->pitch;
    rows.bytesPerPixel = s->bytesPerPixel;
    rows.lineRepeat = s->lineRepeat;
  }
  const PngResult written = WritePng(path, PngPicture{rows.width, rows.height, &rows, RowOf});
  if (written.status != GLZ_OK)
    return Fail(written.status, "glz_save_png: %s", written.message.c_str());
  return GLZ_OK;
}

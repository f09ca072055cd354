/*
 * Reads a whole font file into memory through zlib in pieces of 32 KiB, so that plain and gzipped
 * files take the same path. A failure replaces the bytes gathered so far by a status and a
 * message, and leaves the loop for the one gzclose at the end.
 */
#include "library/font_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "glifoza/glifoza.h"

namespace {

FontFile Failure(int status, const std::string& message) { return {status, message, {}}; }

}  // namespace

FontFile ReadFontFile(const char* path) {
  if (path == nullptr || *path == '\0') return Failure(GLZ_ERROR_ARGUMENT, "no path");
  const std::string name = path;
  // gzopen can fail for want of memory without setting errno; a value left by an earlier call
  // would then be given as the reason.
  errno = 0;
  // gzread hands the bytes of a file that is not gzipped through as they are.
  gzFile file = gzopen(path, "rb");
  if (file == nullptr)
    return Failure(GLZ_ERROR_FILE,
                   "cannot read " + name + ": " + (errno ? std::strerror(errno) : "out of memory"));
  FontFile font{GLZ_OK, "", {}};
  try {
    std::uint8_t buffer[1 << 15];
    for (;;) {
      const int n = gzread(file, buffer, sizeof buffer);
      // A stream cut short ends like the file, with Z_BUF_ERROR left behind.
      int code = Z_OK;
      const char* reason = n <= 0 ? gzerror(file, &code) : "";
      if (code == Z_ERRNO) {
        font = Failure(GLZ_ERROR_FILE, "cannot read " + name + ": " + std::strerror(errno));
        break;
      }
      if (code != Z_OK) {
        font = Failure(GLZ_ERROR_FORMAT, name + " holds damaged gzip data: " + reason);
        break;
      }
      if (n == 0) break;
      // Tested before the append, so the bytes never pass the limit; exactly 16 MiB is still
      // accepted.
      if (font.bytes.size() + std::size_t(n) > FontFileLimit) {
        font = Failure(GLZ_ERROR_FORMAT, name + " is larger than any font (over " +
                                             std::to_string(FontFileLimit >> 20) + " MiB)");
        break;
      }
      font.bytes.insert(font.bytes.end(), buffer, buffer + n);
    }
  } catch (const std::bad_alloc&) {
    font = Failure(GLZ_ERROR_MEMORY, "no memory to read " + name);
  }
  gzclose(file);
  return font;
}

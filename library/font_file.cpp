#include "library/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "glifoza/glifoza.h"
#ifdef _WIN32
#include "platform/windows/posix_files.h"
#endif

namespace {

FontFile Failure(int status, const std::string& message) { return {status, message, {}}; }

}  // namespace

FontFile ReadFontFile(const char* path) {
  if (path == nullptr || *path == '\0') return Failure(GLZ_ERROR_ARGUMENT, "no path");
  const std::string name = path;
  // Opened without waiting, so that a pipe with no writer (a FIFO) cannot hold the open, and
  // read only when it is a regular file: a pipe, a socket or a device may never end, or never
  // send anything, and no font comes from one.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Failure(GLZ_ERROR_FILE, "cannot read " + name + ": " + std::strerror(errno));
  struct stat st {};
  const char* refused = fstat(fd, &st) != 0    ? std::strerror(errno)
                        : S_ISDIR(st.st_mode)  ? std::strerror(EISDIR)
                        : !S_ISREG(st.st_mode) ? "not a regular file"
                                               : nullptr;
  if (refused != nullptr) {
    close(fd);
    return Failure(GLZ_ERROR_FILE, "cannot read " + name + ": " + refused);
  }
  errno = 0;
  // gzread hands the bytes of a file that is not gzipped through as they are.
  gzFile file = gzdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    return Failure(GLZ_ERROR_FILE, "cannot read " + name + ": out of memory");
  }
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

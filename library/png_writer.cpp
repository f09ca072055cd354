#include "library/png_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "glifoza/glifoza.h"

namespace {

constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t ChunkLimit = 1 << 16;  // the compressed bytes one IDAT chunk holds at most
constexpr std::uint8_t FilterNone = 0;

std::string SystemReason(const char* what, const std::string& path) {
  return std::string("cannot ") + what + " " + path + ": " + std::strerror(errno);
}

// The open temporary file and the bytes not yet written to it.
struct Output {
  int fd = -1;
  std::vector<std::uint8_t> pending;
  bool failed = false;
  int error = 0;  // errno of the first failed write

  void Flush() {
    std::size_t done = 0;
    while (!failed && done < pending.size()) {
      const ssize_t n = write(fd, pending.data() + done, pending.size() - done);
      if (n > 0) {
        done += std::size_t(n);
      } else if (n < 0 && errno != EINTR) {
        failed = true;
        error = errno;
      }
    }
    pending.clear();
  }
  void Put(const std::uint8_t* bytes, std::size_t n) {
    pending.insert(pending.end(), bytes, bytes + n);
    if (pending.size() >= ChunkLimit) Flush();
  }
  void Put32(std::uint32_t value) {
    const std::uint8_t bytes[4] = {std::uint8_t(value >> 24), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 8), std::uint8_t(value)};
    Put(bytes, 4);
  }
  // A chunk: its length, its type, the data, and the CRC of type and data.
  void Chunk(const char type[4], const std::uint8_t* data, std::size_t n) {
    Put32(std::uint32_t(n));
    const auto* typeBytes = reinterpret_cast<const std::uint8_t*>(type);
    Put(typeBytes, 4);
    if (n > 0) Put(data, n);
    uLong crc = crc32(0, typeBytes, 4);
    if (n > 0) crc = crc32(crc, data, uInt(n));
    Put32(std::uint32_t(crc));
  }
};

// The picture's rows, each behind its filter byte, deflated into IDAT chunks.
bool WriteImageData(Output& out, const PngPicture& picture, std::string& message) {
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
    message = "cannot start the compression";
    return false;
  }
  std::vector<std::uint8_t> row(1 + std::size_t(picture.width) * 3);
  std::vector<std::uint8_t> chunk(ChunkLimit);
  row[0] = FilterNone;
  bool ok = true;
  for (int y = 0; y <= picture.height && ok; ++y) {
    const bool last = y == picture.height;
    if (!last) picture.row(picture.context, y, row.data() + 1);
    z.next_in = last ? nullptr : row.data();
    z.avail_in = last ? 0 : uInt(row.size());
    int result;
    do {
      z.next_out = chunk.data();
      z.avail_out = uInt(chunk.size());
      result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      if (result == Z_STREAM_ERROR) ok = false;
      const std::size_t produced = chunk.size() - z.avail_out;
      if (produced > 0) out.Chunk("IDAT", chunk.data(), produced);
    } while (ok && (z.avail_out == 0 || (last && result != Z_STREAM_END)));
  }
  deflateEnd(&z);
  if (!ok) message = "the compression failed";
  return ok;
}

// A new file beside path under a name no other file has, opened for writing with the
// permissions the umask leaves of 0666. Unless kept, it goes again when this ends, whatever
// ended the writing.
struct TemporaryFile {
  std::string name;
  int fd = -1;
  bool kept = false;

  bool Create(const std::string& path) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, ".%08x~", unsigned(random()));
      fd = open((path + suffix).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) name = path + suffix;
      if (fd >= 0 || errno != EEXIST) return fd >= 0;
    }
    return false;
  }
  // Closes the file; false (with errno) when the system reports a failed write at the close.
  bool Close() {
    const int result = close(fd);
    fd = -1;
    return result == 0;
  }
  ~TemporaryFile() {
    if (fd >= 0) close(fd);
    if (!kept && !name.empty()) unlink(name.c_str());
  }
};

// Flushes the folder's entry for the renamed file too; a folder that cannot be opened or
// flushed (some file systems refuse) loses nothing that the file's own flush kept.
void SyncFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

PngResult Write(const std::string& path, const PngPicture& picture) {
  // The rename would put a file in the place of a pipe or a device (as root, of /dev/null).
  struct stat existing;
  const bool exists = stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode))
    return {GLZ_ERROR_FILE, "cannot replace " + path + ": not a regular file"};
  // A link to a file stays a link: the file it names is replaced, beside itself.
  std::string target = path;
  if (exists)
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  TemporaryFile file;
  if (!file.Create(target)) return {GLZ_ERROR_FILE, SystemReason("write", path)};
  Output out;
  out.fd = file.fd;

  out.Put(Signature, sizeof Signature);
  std::uint8_t header[13] = {};
  for (int i = 0; i < 4; ++i) {
    header[i] = std::uint8_t(std::uint32_t(picture.width) >> (24 - 8 * i));
    header[4 + i] = std::uint8_t(std::uint32_t(picture.height) >> (24 - 8 * i));
  }
  header[8] = 8;  // bits a sample
  header[9] = 2;  // colour type: RGB
  // compression, filter method and interlace all 0: deflate, the one filter method, none
  out.Chunk("IHDR", header, sizeof header);
  std::string message;
  if (!WriteImageData(out, picture, message)) return {GLZ_ERROR_FILE, message};
  out.Chunk("IEND", nullptr, 0);
  out.Flush();

  if (out.failed) {
    errno = out.error;
    return {GLZ_ERROR_FILE, SystemReason("write", path)};
  }
  // What the disk has not taken yet can still fail: at the flush, or at the close.
  if (fsync(file.fd) != 0 || !file.Close()) return {GLZ_ERROR_FILE, SystemReason("write", path)};
  if (rename(file.name.c_str(), target.c_str()) != 0)
    return {GLZ_ERROR_FILE, SystemReason("replace", path)};
  file.kept = true;
  SyncFolder(target);
  return {GLZ_OK, ""};
}

}  // namespace

PngResult WritePng(const char* path, const PngPicture& picture) {
  if (path == nullptr || *path == '\0') return {GLZ_ERROR_ARGUMENT, "no path"};
  if (picture.width < 1 || picture.height < 1 || picture.row == nullptr)
    return {GLZ_ERROR_ARGUMENT, "a picture of " + std::to_string(picture.width) + "x" +
                                    std::to_string(picture.height) + " pixels"};
  try {
    return Write(path, picture);
  } catch (const std::bad_alloc&) {
    return {GLZ_ERROR_MEMORY, std::string("no memory to write ") + path};
  }
}

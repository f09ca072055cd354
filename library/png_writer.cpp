#include "library/png_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "glifoza/glifoza.h"
#ifdef _WIN32
#include "platform/windows/posix_files.h"
#include "platform/windows/windows_platform.h"
#endif

namespace {

#ifdef _WIN32
// Windows' C library's rename does not replace a file; the system's move does, in one step.
int rename(const char* from, const char* to) { return WindowsReplaceFile(from, to) ? 0 : -1; }
#endif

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
  bool keepAll = false;  // gathers the whole file in pending, writing nothing
  int error = 0;         // errno of the first failed write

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
    if (!keepAll && pending.size() >= ChunkLimit) Flush();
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
  std::vector<std::uint8_t> row(1 + std::size_t(picture.width) * 3);
  std::vector<std::uint8_t> chunk(ChunkLimit);
  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
    message = "cannot start the compression";
    return false;
  }
  // The stream's memory goes however the writing ends: a chunk kept in memory may not find its
  // own (that throws).
  struct Ended {
    z_stream& z;
    ~Ended() { deflateEnd(&z); }
  } ended{z};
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
  if (!ok) message = "the compression failed";
  return ok;
}

// The folder part of a path and its last name ("." for a name without a folder).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new hidden file beside path, "." + the name + "." + six letters, opened for writing with
// the permissions the umask leaves of 0666. A long name is cut (at a UTF-8 character's start)
// so that the temporary name is as long as the longest name the folder takes, never longer.
// Unless kept, it goes again when this ends, whatever ended the writing.
struct TemporaryFile {
  std::string name;
  int fd = -1;
  bool kept = false;

  bool Create(const std::string& path) {
    const std::string folder = FolderOf(path), base = NameOf(path);
    long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0 || longest > 255) longest = 255;
    constexpr std::size_t Added = 8;  // the leading dot, the dot before the letters, 6 letters
    std::size_t kept_length = base.size();
    if (kept_length + Added > std::size_t(longest)) {
      kept_length = std::size_t(longest) > Added ? std::size_t(longest) - Added : 0;
      while (kept_length > 0 && (static_cast<unsigned char>(base[kept_length]) & 0xC0) == 0x80)
        --kept_length;
    }
    const std::string stem = (path.find('/') == std::string::npos ? "" : folder + "/") + "." +
                             base.substr(0, kept_length) + ".";
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = stem;
      for (int i = 0; i < 6; ++i) candidate += Letters[random() % (sizeof Letters - 1)];
      fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (fd >= 0) name = std::move(candidate);  // a move, which cannot fail once the file is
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

// A file size limit (ulimit -f) ends a process whose write passes it, by SIGXFSZ, unless the
// signal is ignored or blocked; the write itself then fails with EFBIG, which is the status this
// writer reports. The signal is blocked on this thread only (the process's handlers stay as the
// program set them) for as long as the file is written, and one that a write raised meanwhile
// is taken back before the mask is restored.
#ifdef _WIN32
// Windows has no such signal: a write past a quota just fails.
class SizeLimitSignalHeld {
 public:
  void NoteFailure(int) {}
};
#else
class SizeLimitSignalHeld {
 public:
  SizeLimitSignalHeld() {
    sigemptyset(&signal);
    sigaddset(&signal, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &signal, &before);
    wasBlocked = sigismember(&before, SIGXFSZ) == 1;
  }
  ~SizeLimitSignalHeld() {
    if (raised && !wasBlocked) {
      const timespec now = {0, 0};
      while (sigtimedwait(&signal, nullptr, &now) == SIGXFSZ) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  void NoteFailure(int error) { raised = raised || error == EFBIG; }
  SizeLimitSignalHeld(const SizeLimitSignalHeld&) = delete;
  SizeLimitSignalHeld& operator=(const SizeLimitSignalHeld&) = delete;

 private:
  sigset_t signal{}, before{};
  bool wasBlocked = false, raised = false;
};
#endif

// Flushes the folder's entry for the renamed file too; a folder that cannot be opened or
// flushed (some file systems refuse) loses nothing that the file's own flush kept.
void SyncFolder(const std::string& path) {
#ifdef _WIN32
  (void)path;  // NTFS keeps its folders' entries itself
#else
  const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
#endif
}

// The whole PNG file into out: signature, header, image data, end.
bool Encode(Output& out, const PngPicture& picture, std::string& message) {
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
  if (!WriteImageData(out, picture, message)) return false;
  out.Chunk("IEND", nullptr, 0);
  return true;
}

// A file with other hard links is written where it is, so that every name of it shows the new
// picture; a rename would give this name a new file and leave the others with the old one. The
// picture is encoded whole first, and the room for it taken before the first byte changes, so
// that only a failing disk can leave the file part old, part new.
PngResult WriteInPlace(const std::string& path, const std::string& target,
                       const PngPicture& picture) {
  Output out;
  out.fd = -1;
  out.keepAll = true;
  std::string message;
  if (!Encode(out, picture, message)) return {GLZ_ERROR_FILE, message};
  const std::vector<std::uint8_t> bytes = std::move(out.pending);
  const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {GLZ_ERROR_FILE, SystemReason("write", path)};
  SizeLimitSignalHeld held;
  int error = 0;
  struct stat st {};
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))  // the name was given another file since the look
    error = EINVAL;
  if (error == 0) {
    error = posix_fallocate(fd, 0, off_t(bytes.size()));
    if (error == EINVAL || error == EOPNOTSUPP) error = 0;  // a file system without it
  }
  std::size_t done = 0;
  while (error == 0 && done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
    if (n > 0)
      done += std::size_t(n);
    else if (n < 0 && errno != EINTR)
      error = errno;
  }
  if (error == 0 && ftruncate(fd, off_t(bytes.size())) != 0) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  held.NoteFailure(error);
  if (error != 0) {
    errno = error;
    return {GLZ_ERROR_FILE, SystemReason("write", path)};
  }
  return {GLZ_OK, ""};
}

PngResult Write(const std::string& path, const PngPicture& picture) {
  // The rename would put a file in the place of a pipe or a device (as root, of /dev/null).
  struct stat existing {};
  const bool exists = stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode))
    return {GLZ_ERROR_FILE, "cannot replace " + path + ": not a regular file"};
  // A link whose file is missing is refused: the picture would either replace the link, which
  // its owner made to point elsewhere, or create a file wherever the link points.
  struct stat link {};
  if (!exists && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
    return {GLZ_ERROR_FILE, "cannot write " + path + ": a symbolic link to a missing file"};
  // A link to a file stays a link: the file it names is replaced, beside itself.
  std::string target = path;
  if (exists)
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  if (exists && existing.st_nlink > 1) return WriteInPlace(path, target, picture);

  TemporaryFile file;
  if (!file.Create(target)) return {GLZ_ERROR_FILE, SystemReason("write", path)};
  // The new file takes the old one's permissions and, where this process may give them, its
  // owner and group: a private picture stays private.
  if (exists) {
    if (existing.st_uid != geteuid() || existing.st_gid != getegid())
      if (fchown(file.fd, existing.st_uid, existing.st_gid) != 0) {
        // Not this process's to give: the file becomes this process's, as a new one would.
      }
    if (fchmod(file.fd, existing.st_mode & 0777) != 0)
      return {GLZ_ERROR_FILE, SystemReason("write", path)};
  }
  SizeLimitSignalHeld held;
  Output out;
  out.fd = file.fd;
  std::string message;
  if (!Encode(out, picture, message)) return {GLZ_ERROR_FILE, message};
  out.Flush();

  if (out.failed) {
    held.NoteFailure(out.error);
    errno = out.error;
    return {GLZ_ERROR_FILE, SystemReason("write", path)};
  }
  // What the disk has not taken yet can still fail: at the flush, or at the close.
  if (fsync(file.fd) != 0 || !file.Close()) {
    held.NoteFailure(errno);
    return {GLZ_ERROR_FILE, SystemReason("write", path)};
  }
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

// The calls that read and write files, with the files a program may really hand them: console
// fonts good, gzipped, truncated, overflowing, of the wrong kind; PNG paths in a missing folder,
// on a full disk, on what is no regular file. A bad file is a status and a message naming it;
// the glyph tables and the picture are left as they were, and no file is left half written.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "public_screen.h"

namespace {

using interface_test::Differences;
using interface_test::Headless;
using interface_test::ReadFile;
using interface_test::ReadState;
using interface_test::ScratchFolder;
using interface_test::WriteFile;

// What a call does in a child process of its own, so that a call that would block for ever or
// end the process by a signal fails the test instead of taking it down: the child's exit
// status (the call's status), or -1 with what happened in `fate`.
int InAChild(const std::function<int()>& call, std::string& fate, int seconds = 20) {
  std::fflush(nullptr);  // what this process has yet to print is not the child's to print
  const pid_t child = fork();
  if (child == 0) _exit(call() & 0xFF);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      fate = "still blocked after " + std::to_string(seconds) + " s";
      return -1;
    }
    usleep(10000);
  }
  if (WIFSIGNALED(status)) {
    fate = std::string("ended by ") + strsignal(WTERMSIG(status));
    return -1;
  }
  return static_cast<signed char>(WEXITSTATUS(status));
}

// ---- Console fonts, built byte by byte -------------------------------------------------------

constexpr std::uint32_t kPsf2Magic = 0x864AB572;

// A PSF2 font: its header fields, the glyph bytes, and the Unicode table as raw bytes.
struct Psf2 {
  std::uint32_t magic = kPsf2Magic, version = 0, headerSize = 32, flags = 0, length = 256,
                charSize = 16, height = 16, width = 8;
  std::vector<std::uint8_t> glyphs;
  std::vector<std::uint8_t> table;

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out;
    for (std::uint32_t v : {magic, version, headerSize, flags, length, charSize, height, width})
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    out.insert(out.end(), glyphs.begin(), glyphs.end());
    out.insert(out.end(), table.begin(), table.end());
    return out;
  }
};

// The font's rows put the leftmost pixel in bit 7; a glyph table keeps it in bit 0.
std::uint8_t Mirrored(std::uint8_t b) {
  std::uint8_t m = 0;
  for (int i = 0; i < 8; ++i) m |= static_cast<std::uint8_t>(((b >> i) & 1) << (7 - i));
  return m;
}

// Row r of glyph n: a byte no two neighbouring glyphs or rows share.
std::uint8_t FontRow(int n, int r) { return static_cast<std::uint8_t>(n * 7 + r * 29 + 1); }

// A font of `count` glyphs of `height` rows, without a Unicode table.
Psf2 PlainFont(int count, int height) {
  Psf2 f;
  f.length = static_cast<std::uint32_t>(count);
  f.charSize = f.height = static_cast<std::uint32_t>(height);
  for (int n = 0; n < count; ++n)
    for (int r = 0; r < height; ++r) f.glyphs.push_back(FontRow(n, r));
  return f;
}

void Utf8(std::vector<std::uint8_t>& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<std::uint8_t>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<std::uint8_t>(0xC0 | c >> 6));
    out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<std::uint8_t>(0xE0 | c >> 12));
    out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
  }
}

// A font of three 8-row glyphs with a Unicode table: glyph 0 is Ж and A, glyph 1 is ░, glyph 2
// a character code page 866 lacks (€).
Psf2 TableFont() {
  Psf2 f = PlainFont(3, 8);
  f.flags = 1;
  const std::vector<std::vector<char32_t>> characters = {{U'Ж', U'A'}, {U'░'}, {U'€'}};
  for (const auto& glyph : characters) {
    for (char32_t c : glyph) Utf8(f.table, c);
    f.table.push_back(0xFF);
  }
  return f;
}

std::vector<std::uint8_t> Gzipped(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(bytes.size())) + 64);
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::vector<std::uint8_t> Table(glz_screen* s, int height) {
  std::vector<std::uint8_t> rows(GLZ_GLYPH_TABLE_SIZE(height));
  EXPECT_EQ(glz_get_glyphs(s, height, rows.data(), rows.size()), GLZ_OK);
  return rows;
}

class InterfaceFonts : public ::testing::Test {
 protected:
  Headless screen{GLZ_MODE_640X480X256};
  ScratchFolder folder;
  std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteFile(folder / name, bytes);
    return folder / name;
  }
};

TEST_F(InterfaceFonts, AFontWithoutATableGivesCodeNItsGlyphN) {
  for (bool gzipped : {false, true}) {
    for (int height : {8, 14, 16}) {
      SCOPED_TRACE(std::to_string(height) + (gzipped ? " rows, gzipped" : " rows"));
      ASSERT_EQ(glz_install_glyph_sets(screen), GLZ_OK);
      const std::vector<std::uint8_t> others[] = {Table(screen, 8), Table(screen, 14),
                                                  Table(screen, 16)};
      const auto bytes = PlainFont(256, height).Bytes();
      const std::string path =
          Put("plain.psf" + std::string(gzipped ? ".gz" : ""), gzipped ? Gzipped(bytes) : bytes);
      ASSERT_EQ(glz_load_psf2(screen, path.c_str()), GLZ_OK) << glz_last_error();
      const auto rows = Table(screen, height);
      for (int n = 0; n < 256; ++n)
        for (int r = 0; r < height; ++r)
          ASSERT_EQ(rows[n * height + r], Mirrored(FontRow(n, r))) << "glyph " << n << " row " << r;
      int k = 0;
      for (int other : {8, 14, 16}) {
        if (other != height) {
          EXPECT_EQ(Table(screen, other), others[k]) << other << " rows changed";
        }
        ++k;
      }
    }
  }
}

TEST_F(InterfaceFonts, TheLeftmostPixelOfAFontRowIsTheLeftmostOnTheScreen) {
  Psf2 f = PlainFont(256, 16);
  for (int r = 0; r < 16; ++r) f.glyphs[static_cast<std::size_t>('L') * 16 + r] = 0x80;
  const std::string path = Put("left.psf", f.Bytes());
  ASSERT_EQ(glz_load_psf2(screen, path.c_str()), GLZ_OK) << glz_last_error();
  ASSERT_EQ(glz_set_colours(screen, 15, 0), GLZ_OK);
  ASSERT_EQ(glz_print(screen, "L", 1), GLZ_OK);
  for (int x = 0; x < 8; ++x) {
    std::uint32_t v = 0;
    ASSERT_EQ(glz_get_pixel(screen, x, 3, &v), GLZ_OK);
    EXPECT_EQ(v, x == 0 ? 15u : 0u) << "pixel " << x;
  }
}

TEST_F(InterfaceFonts, AFontWithATableGivesEachCodeTheGlyphOfItsCharacter) {
  ASSERT_EQ(glz_install_glyph_sets(screen), GLZ_OK);
  const auto before = Table(screen, 8);
  const std::string path = Put("table.psf", TableFont().Bytes());
  ASSERT_EQ(glz_load_psf2(screen, path.c_str()), GLZ_OK) << glz_last_error();
  const auto after = Table(screen, 8);
  constexpr int kZhe = 0x86, kShade = 0xB0;  // Ж and ░ in code page 866
  for (int code = 0; code < 256; ++code)
    for (int r = 0; r < 8; ++r) {
      const int glyph = code == kZhe || code == 'A' ? 0 : code == kShade ? 1 : -1;
      const std::uint8_t want = glyph < 0 ? before[code * 8 + r] : Mirrored(FontRow(glyph, r));
      ASSERT_EQ(after[code * 8 + r], want) << "code " << code << " row " << r;
    }
}

// The project's own console fonts (the `fonts` target) give back the built-in sets they were
// made from, code for code.
TEST_F(InterfaceFonts, TheProjectsOwnFontsLoadAsTheBuiltInSets) {
  for (int height : {8, 14, 16}) {
    const std::string path =
        std::string(GLIFOZA_FONT_DIR) + "/glifoza-8x" + std::to_string(height) + ".psf.gz";
    if (access(path.c_str(), R_OK) != 0) GTEST_SKIP() << "no " << path << " (no font tools)";
    SCOPED_TRACE(path);
    ASSERT_EQ(glz_load_psf2(screen, path.c_str()), GLZ_OK) << glz_last_error();
    std::vector<std::uint8_t> builtin(GLZ_GLYPH_TABLE_SIZE(height));
    ASSERT_EQ(glz_builtin_glyphs(GLZ_GLYPHS_CYRILLIC, height, builtin.data(), builtin.size()),
              GLZ_OK);
    const auto loaded = Table(screen, height);
    // Code 0 stands for no character: the font gives it nothing, and it keeps the PC's.
    for (int code = 1; code < 256; ++code)
      ASSERT_TRUE(std::equal(&loaded[code * height], &loaded[code * height + height],
                             &builtin[code * height]))
          << "code " << code;
  }
}

struct BadFont {
  const char* what;
  int status;
  std::function<std::vector<std::uint8_t>()> bytes;
};

std::vector<BadFont> BadFonts() {
  const int F = GLZ_ERROR_FORMAT;
  auto changed = [](std::function<void(Psf2&)> change) {
    return [change] {
      Psf2 f = PlainFont(256, 16);
      change(f);
      return f.Bytes();
    };
  };
  auto withTable = [](std::function<void(Psf2&)> change) {
    return [change] {
      Psf2 f = TableFont();
      change(f);
      return f.Bytes();
    };
  };
  return {
      {"an empty file", F, [] { return std::vector<std::uint8_t>(); }},
      {"a wrong magic number", F, changed([](Psf2& f) { f.magic ^= 0x01000000; })},
      {"text", F,
       [] {
         const std::string text = "not a font at all, but long enough to hold a header";
         return std::vector<std::uint8_t>(text.begin(), text.end());
       }},
      {"a header cut short", F,
       [] {
         auto b = PlainFont(256, 16).Bytes();
         b.resize(20);
         return b;
       }},
      {"glyphs cut short", F,
       [] {
         auto b = PlainFont(256, 16).Bytes();
         b.resize(32 + 128 * 16 + 5);
         return b;
       }},
      {"a glyph count whose size overflows", F, changed([](Psf2& f) { f.length = 0xFFFFFFFFu; })},
      {"a glyph count that overflows 32 bits times the size", F,
       changed([](Psf2& f) { f.length = 0x10000001u; })},
      {"a glyph size that overflows", F, changed([](Psf2& f) { f.charSize = 0x80000000u; })},
      {"a glyph size that does not fit the height", F, changed([](Psf2& f) { f.charSize = 15; })},
      {"a header size that overflows", F, changed([](Psf2& f) { f.headerSize = 0xFFFFFFF0u; })},
      {"a header size smaller than the header", F, changed([](Psf2& f) { f.headerSize = 8; })},
      {"no glyphs", F, changed([](Psf2& f) {
         f.length = 0;
         f.glyphs.clear();
       })},
      {"glyphs 12 rows high", F,
       [] {
         Psf2 f = PlainFont(256, 12);
         return f.Bytes();
       }},
      {"glyphs 9 pixels wide", F, changed([](Psf2& f) { f.width = 9; })},
      {"glyphs 0 pixels wide", F, changed([](Psf2& f) { f.width = 0; })},
      {"a Unicode table that is missing", F, withTable([](Psf2& f) { f.table.clear(); })},
      {"a Unicode table whose last entry runs off the end", F,
       withTable([](Psf2& f) { f.table.pop_back(); })},
      {"a Unicode table ending inside a character", F, withTable([](Psf2& f) {
         f.table.resize(f.table.size() - 3);
         f.table.push_back(0xE2);
       })},
      {"a Unicode table with an overlong form", F, withTable([](Psf2& f) {
         f.table.insert(f.table.begin(), {0xC0, 0xAF});
       })},
      {"damaged gzip data", F,
       [] {
         auto z = Gzipped(PlainFont(256, 16).Bytes());
         for (std::size_t i = 20; i < z.size() - 8; i += 7) z[i] ^= 0x5A;
         return z;
       }},
      {"gzip data cut short", F,
       [] {
         auto z = Gzipped(PlainFont(256, 16).Bytes());
         z.resize(z.size() / 2);
         return z;
       }},
      {"gzip data that unpacks without end", F,
       [] {
         auto b = PlainFont(256, 16).Bytes();
         b.resize(b.size() + (std::size_t(20) << 20));
         return Gzipped(b);
       }},
  };
}

TEST_F(InterfaceFonts, ABadFontIsAStatusAndChangesNothing) {
  ASSERT_EQ(glz_install_glyph_sets(screen), GLZ_OK);
  ASSERT_EQ(glz_set_colours(screen, 12, 1), GLZ_OK);
  ASSERT_EQ(glz_print_utf8(screen, "Шрифт", -1), GLZ_OK);
  for (const BadFont& f : BadFonts()) {
    SCOPED_TRACE(f.what);
    const std::string path = Put("bad.psf", f.bytes());
    const auto before = ReadState(screen);
    EXPECT_EQ(glz_load_psf2(screen, path.c_str()), f.status) << glz_last_error();
    const std::string message = glz_last_error();
    EXPECT_EQ(message.rfind("glz_load_psf2: ", 0), 0u) << message;
    EXPECT_NE(message.find(path), std::string::npos) << "the message names the file: " << message;
    EXPECT_EQ(Differences(before, ReadState(screen)), "");
  }
}

// A font path that names no regular file is refused at once: a FIFO that no program writes,
// a pipe whose writer never writes or never stops, a device that never ends. None may hold the
// call; each is GLZ_ERROR_FILE with a message naming it, and the glyph tables stay as they were.
TEST_F(InterfaceFonts, WhatIsNoRegularFileIsRefusedAtOnce) {
  const std::string fifo = folder / "font.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int silent[2], endless[2];
  ASSERT_EQ(pipe(silent), 0);
  ASSERT_EQ(pipe(endless), 0);
  std::fflush(nullptr);
  const pid_t writer = fork();
  if (writer == 0) {  // writes a font's header and then zeros for as long as anyone reads
    auto header = PlainFont(256, 16).Bytes();
    header.resize(4096);
    if (write(endless[1], header.data(), header.size()) < 0) _exit(1);
    std::vector<std::uint8_t> zeros(1 << 16);
    while (write(endless[1], zeros.data(), zeros.size()) > 0) {
    }
    _exit(0);
  }
  close(endless[1]);
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"a FIFO without a writer", fifo},
      {"a pipe that sends nothing", "/proc/self/fd/" + std::to_string(silent[0])},
      {"a pipe that never ends", "/proc/self/fd/" + std::to_string(endless[0])},
      {"a device that never ends", "/dev/zero"},
  };
  const auto before = ReadState(screen);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string fate, message;
    int pipeToParent[2];
    ASSERT_EQ(pipe(pipeToParent), 0);
    const int status = InAChild(
        [&] {
          const int result = glz_load_psf2(screen, c.path.c_str());
          const std::string text = glz_last_error();
          if (write(pipeToParent[1], text.data(), text.size()) < 0) return 99;
          return result;
        },
        fate);
    close(pipeToParent[1]);
    char text[512];
    const ssize_t n = read(pipeToParent[0], text, sizeof text);
    close(pipeToParent[0]);
    if (n > 0) message.assign(text, static_cast<std::size_t>(n));
    EXPECT_EQ(status, GLZ_ERROR_FILE) << fate << " " << message;
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
  }
  // In this process too, for the tables: nothing of the FIFO or the device reached them.
  EXPECT_EQ(glz_load_psf2(screen, "/dev/zero"), GLZ_ERROR_FILE);
  EXPECT_EQ(Differences(before, ReadState(screen)), "");
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  for (int fd : {silent[0], silent[1], endless[0]}) close(fd);
}

// ---- PNG pictures ----------------------------------------------------------------------------

class InterfacePng : public ::testing::Test {
 protected:
  Headless screen{GLZ_MODE_640X480X256};
  ScratchFolder folder;
  void SetUp() override {
    ASSERT_EQ(glz_install_glyph_sets(screen), GLZ_OK);
    ASSERT_EQ(glz_set_colours(screen, 10, 0), GLZ_OK);
    ASSERT_EQ(glz_print_utf8(screen, "Картинка", -1), GLZ_OK);
  }
  // A failed save: its status, a message naming the path, the screen as it was, and in the
  // folder exactly the names it had.
  void ExpectFailedSave(const std::string& path, int status) {
    const auto names = folder.Names();
    const auto before = ReadState(screen);
    EXPECT_EQ(glz_save_png(screen, path.c_str()), status) << glz_last_error();
    const std::string message = glz_last_error();
    EXPECT_EQ(message.rfind("glz_save_png: ", 0), 0u) << message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_EQ(folder.Names(), names) << "a file was left behind";
    EXPECT_EQ(Differences(before, ReadState(screen)), "");
  }
};

TEST_F(InterfacePng, AnExistingFileIsReplacedWhole) {
  const std::string path = folder / "picture.png";
  WriteFile(path, std::vector<std::uint8_t>(100000, 'x'));
  ASSERT_EQ(glz_save_png(screen, path.c_str()), GLZ_OK) << glz_last_error();
  const auto picture = interface_test::ReadPng(path);
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.png"});
}

// A link stays a link, to the new picture.
TEST_F(InterfacePng, ALinkStaysALink) {
  const std::string path = folder / "private.png", link = folder / "link.png";
  WriteFile(path, std::vector<std::uint8_t>(10, 'x'));
  ASSERT_EQ(symlink("private.png", link.c_str()), 0);
  ASSERT_EQ(glz_save_png(screen, link.c_str()), GLZ_OK) << glz_last_error();
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
  EXPECT_EQ(interface_test::ReadPng(path).width, 640)
      << "the file the link names is not the picture";
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link.png", "private.png"}));
}

TEST_F(InterfacePng, AMissingFolderIsAFileError) {
  ExpectFailedSave(folder / "missing/picture.png", GLZ_ERROR_FILE);
}

TEST_F(InterfacePng, AFolderInThePathsPlaceIsAFileError) {
  ASSERT_EQ(mkdir((folder / "taken").c_str(), 0755), 0);
  ExpectFailedSave(folder / "taken", GLZ_ERROR_FILE);
  struct stat st {};
  ASSERT_EQ(stat((folder / "taken").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// A path that names no regular file (a pipe, a device) keeps what it is: it is not replaced by a
// file, and nothing is written into it.
TEST_F(InterfacePng, WhatIsNoRegularFileIsLeftAsItIs) {
  const std::string fifo = folder / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink(fifo.c_str(), (folder / "link").c_str()), 0);
  for (const std::string& path : {fifo, folder / "link"}) {
    SCOPED_TRACE(path);
    ExpectFailedSave(path, GLZ_ERROR_FILE);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
  }
}

// A disk that fills up while the picture is written (here: a file size limit, as a full disk
// refuses the write): the old file stays whole, and no part of the new one is left.
TEST_F(InterfacePng, AFullDiskKeepsTheOldFile) {
  const std::string path = folder / "picture.png";
  const std::vector<std::uint8_t> old(300, 'o');
  WriteFile(path, old);
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &before), 0);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit saved = limit;
  limit.rlim_cur = 500;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  ExpectFailedSave(path, GLZ_ERROR_FILE);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  sigaction(SIGXFSZ, &before, nullptr);
  EXPECT_EQ(ReadFile(path), old);
}

// A file that is replaced keeps its permissions: a private picture stays private, one shared
// with a group stays shared, whatever the umask would give a new file.
TEST_F(InterfacePng, AReplacedFileKeepsItsPermissions) {
  for (mode_t mode : {0600, 0640, 0664, 0444}) {
    SCOPED_TRACE(std::to_string(mode));
    const std::string path = folder / "kept.png";
    WriteFile(path, std::vector<std::uint8_t>(10, 'x'));
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_EQ(glz_save_png(screen, path.c_str()), GLZ_OK) << glz_last_error();
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(interface_test::ReadPng(path).width, 640);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept.png"});
    ASSERT_EQ(unlink(path.c_str()), 0);
  }
}

// A file with a second name (a hard link) is the same file after the save: both names show the
// new picture, and it is still one file.
TEST_F(InterfacePng, AHardLinkedFileIsWrittenInPlace) {
  const std::string path = folder / "picture.png", other = folder / "other-name.png";
  WriteFile(path, std::vector<std::uint8_t>(100000, 'x'));
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  ASSERT_EQ(glz_save_png(screen, path.c_str()), GLZ_OK) << glz_last_error();
  struct stat after {
  }, second{};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  ASSERT_EQ(stat(other.c_str(), &second), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the name was given a new file";
  EXPECT_EQ(second.st_ino, after.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(interface_test::ReadPng(other).width, 640) << "the other name keeps the old file";
  EXPECT_EQ(ReadFile(other), ReadFile(path));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"other-name.png", "picture.png"}));
}

// A symbolic link to a missing file is refused: the link stays as its owner made it, and no
// file appears where it points.
TEST_F(InterfacePng, ALinkToAMissingFileIsRefused) {
  const std::string link = folder / "dangling.png";
  ASSERT_EQ(symlink("missing.png", link.c_str()), 0);
  ExpectFailedSave(link, GLZ_ERROR_FILE);
  EXPECT_NE(std::string(glz_last_error()).find("missing"), std::string::npos) << glz_last_error();
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
  EXPECT_NE(access((folder / "missing.png").c_str(), F_OK), 0);
}

// Every name the folder takes can be saved to, the longest ones (the temporary name beside them
// must not be longer than the longest name) and long names of two-byte characters too.
TEST_F(InterfacePng, TheLongestNamesCanBeSaved) {
  std::vector<std::string> names;
  for (std::size_t length : {5, 200, 246, 247, 250, 254, 255})
    names.push_back(std::string(length - 4, 'n') + ".png");
  std::string cyrillic;
  while (cyrillic.size() + 2 + 4 <= 255) cyrillic += "Ж";
  names.push_back(cyrillic + "x.png");  // 255 bytes, the cut falling inside a character
  for (const std::string& name : names) {
    SCOPED_TRACE(std::to_string(name.size()) + " bytes");
    const std::string path = folder / name;
    for (bool existing : {false, true}) {
      ASSERT_EQ(glz_save_png(screen, path.c_str()), GLZ_OK) << glz_last_error();
      EXPECT_EQ(interface_test::ReadPng(path).width, 640) << (existing ? "replaced" : "new");
      EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
    }
    ASSERT_EQ(unlink(path.c_str()), 0);
  }
}

// A file size limit (ulimit -f) with SIGXFSZ as the system leaves it, which ends the process:
// the save is GLZ_ERROR_FILE and the process goes on, the old file stays whole, no temporary
// file is left, and the program's own handling of the signal is as it was.
TEST_F(InterfacePng, AFileSizeLimitIsAStatusNotASignal) {
  const std::string path = folder / "picture.png", linked = folder / "linked.png";
  const std::vector<std::uint8_t> old(300, 'o');
  for (bool hardLinked : {false, true}) {
    SCOPED_TRACE(hardLinked ? "a hard-linked file" : "a file");
    WriteFile(path, old);
    if (hardLinked) {
      ASSERT_EQ(link(path.c_str(), linked.c_str()), 0);
    }
    const auto names = folder.Names();
    std::string fate;
    const int status = InAChild(
        [&] {
          signal(SIGXFSZ, SIG_DFL);
          rlimit limit{};
          getrlimit(RLIMIT_FSIZE, &limit);
          limit.rlim_cur = 500;
          if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 98;
          const int result = glz_save_png(screen, path.c_str());
          const std::string message = glz_last_error();
          if (message.rfind("glz_save_png: ", 0) != 0 || message.find(path) == std::string::npos)
            return 97;
          // Still the default: the library changed nothing of the program's signals.
          struct sigaction now {};
          sigaction(SIGXFSZ, nullptr, &now);
          if (now.sa_handler != SIG_DFL) return 96;
          sigset_t pending;
          sigpending(&pending);
          if (sigismember(&pending, SIGXFSZ)) return 95;
          return result;
        },
        fate);
    EXPECT_EQ(status, GLZ_ERROR_FILE) << fate;
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(folder.Names(), names) << "a file was left behind";
    if (hardLinked) {
      ASSERT_EQ(unlink(linked.c_str()), 0);
    }
  }
}

TEST(InterfacePngText, TheTextConsoleHasNoPictureToSave) {
  Headless text(GLZ_MODE_TEXT);
  ScratchFolder folder;
  const std::string path = folder / "text.png";
  EXPECT_EQ(glz_save_png(text, path.c_str()), GLZ_ERROR_NO_PICTURE);
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace

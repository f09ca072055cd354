// Pictures saved as PNG: libpng reads back exactly the pixels written (its checks of every
// chunk's CRC and of the compressed stream included), and a missing folder, a full disk or a path
// that cannot be replaced gives a status and a message, no partial file, and the old file as it
// was.
#include "library/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "glifoza/glifoza.h"

namespace {

namespace fs = std::filesystem;

// A picture held whole, as width * height RGB triples.
struct Rgb {
  int width, height;
  std::vector<std::uint8_t> pixels;
};

void CopyRow(void* context, int y, std::uint8_t* rgb) {
  const Rgb& picture = *static_cast<const Rgb*>(context);
  const std::size_t row = std::size_t(picture.width) * 3;
  std::copy_n(picture.pixels.begin() + std::ptrdiff_t(row * std::size_t(y)), row, rgb);
}

PngPicture Source(Rgb& picture) { return {picture.width, picture.height, &picture, CopyRow}; }

// Smooth colours that compress well, or noise that does not (so the data spans many chunks).
Rgb Picture(int width, int height, bool noise) {
  Rgb p{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 3)};
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    state = state * 1103515245u + 12345u;
    const std::size_t pixel = i / 3;
    p.pixels[i] =
        noise ? std::uint8_t(state >> 24)
              : std::uint8_t(pixel % std::size_t(width) * (i % 3 + 1) + pixel / std::size_t(width));
  }
  return p;
}

bool ReadPng(const std::string& path, Rgb& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  EXPECT_EQ(image.format, unsigned(PNG_FORMAT_RGB)) << "an RGB picture without alpha";
  image.format = PNG_FORMAT_RGB;
  picture.width = int(image.width);
  picture.height = int(image.height);
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr);
  if (!ok) ADD_FAILURE() << image.message;
  png_image_free(&image);
  return ok;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class PngWriter : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/png_writer.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder;
};

TEST_F(PngWriter, LibpngReadsBackEveryPixel) {
  for (auto [width, height, noise] : {std::tuple{1, 1, false}, std::tuple{3, 2, false},
                                      std::tuple{640, 480, false}, std::tuple{320, 240, true}}) {
    Rgb picture = Picture(width, height, noise);
    const fs::path path = folder / "picture.png";
    const PngResult result = WritePng(path.c_str(), Source(picture));
    ASSERT_EQ(result.status, GLZ_OK) << result.message;
    EXPECT_EQ(result.message, "");
    Rgb back{};
    ASSERT_TRUE(ReadPng(path, back)) << width << "x" << height;
    EXPECT_EQ(back.width, width);
    EXPECT_EQ(back.height, height);
    EXPECT_TRUE(back.pixels == picture.pixels) << width << "x" << height;
    // The header says 8 bits a sample, RGB, no interlace.
    const std::string bytes = Contents(path);
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 2);
    EXPECT_EQ(bytes[28], 0);
    EXPECT_EQ(Names(folder), std::set<std::string>{"picture.png"});
  }
}

// A new file has the permissions the umask gives; a replaced one keeps its own, whatever the
// umask.
TEST_F(PngWriter, ReplacesAnExistingFileWholeKeepingItsPermissions) {
  const fs::path path = folder / "shot.png";
  Rgb picture = Picture(16, 8, false);
  const mode_t saved = umask(027);
  PngResult result = WritePng(path.c_str(), Source(picture));
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::ofstream(path) << "an older file, longer than nothing";
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  result = WritePng(path.c_str(), Source(picture));
  umask(saved);
  ASSERT_EQ(result.status, GLZ_OK) << result.message;
  Rgb back{};
  ASSERT_TRUE(ReadPng(path, back));
  EXPECT_TRUE(back.pixels == picture.pixels);
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Names(folder), std::set<std::string>{"shot.png"});
}

TEST_F(PngWriter, AMissingFolderIsAFileErrorThatNamesThePath) {
  Rgb picture = Picture(4, 4, false);
  const fs::path path = folder / "missing" / "shot.png";
  const PngResult result = WritePng(path.c_str(), Source(picture));
  EXPECT_EQ(result.status, GLZ_ERROR_FILE);
  EXPECT_NE(result.message.find(path.string()), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("No such file or directory"), std::string::npos) << result.message;
  EXPECT_TRUE(Names(folder).empty());
}

TEST_F(PngWriter, APathThatCannotBeReplacedLeavesNothingBehind) {
  // A folder at the path: the picture is written whole, then cannot take its place.
  const fs::path path = folder / "shot.png";
  fs::create_directory(path);
  std::ofstream(path / "inside") << "kept";
  Rgb picture = Picture(32, 32, true);
  const PngResult result = WritePng(path.c_str(), Source(picture));
  EXPECT_EQ(result.status, GLZ_ERROR_FILE);
  EXPECT_NE(result.message.find("cannot replace " + path.string()), std::string::npos)
      << result.message;
  EXPECT_EQ(Names(folder), std::set<std::string>{"shot.png"});
  EXPECT_EQ(Contents(path / "inside"), "kept");
}

TEST_F(PngWriter, AFullDiskLeavesTheOldFileAsItWas) {
  // The file size limit stands in for the full disk: each write past it fails as one would on a
  // full disk. It is set in a child process, so the test program keeps its own.
  const fs::path path = folder / "shot.png";
  const std::string old = "the picture saved before";
  std::ofstream(path) << old;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    Rgb picture = Picture(200, 200, true);
    const PngResult result = WritePng(path.c_str(), Source(picture));
    const bool expected = result.status == GLZ_ERROR_FILE &&
                          result.message.find("cannot write " + path.string() +
                                              ": File too large") != std::string::npos;
    if (!expected) std::fprintf(stderr, "%d %s\n", result.status, result.message.c_str());
    _exit(expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(Contents(path), old);
  EXPECT_EQ(Names(folder), std::set<std::string>{"shot.png"});
}

TEST(PngWriterArguments, AreRefusedBeforeAnyFileIsMade) {
  Rgb picture = Picture(2, 2, false);
  const PngPicture good = Source(picture);
  struct Case {
    const char* path;
    PngPicture picture;
  };
  const std::string path = "/tmp/png_writer_never_made.png";
  for (const Case& c :
       {Case{nullptr, good}, Case{"", good}, Case{path.c_str(), {0, 2, &picture, CopyRow}},
        Case{path.c_str(), {2, -1, &picture, CopyRow}},
        Case{path.c_str(), {2, 2, &picture, nullptr}}}) {
    const PngResult result = WritePng(c.path, c.picture);
    EXPECT_EQ(result.status, GLZ_ERROR_ARGUMENT);
    EXPECT_FALSE(result.message.empty());
  }
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace

// Font files read whole, gzipped or not: the bytes come out as they went in, and a file that is
// missing, unreadable, damaged or far too large is an error that names it.
#include "library/font_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "glifoza/glifoza.h"

namespace {

namespace fs = std::filesystem;

// Checks ReadFontFile against files made on the spot in a scratch folder. SetUp creates the folder
// and a byte pattern, the tests write that pattern out plain, gzipped or spoiled, and TearDown
// removes the lot. Gzipped takes its content from the shared bytes, so whatever a test puts there
// first is what gets packed.
class FontFileReading : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char name[] = "/tmp/font_file.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    // The i / 300 term shifts the pattern, so a misplaced block shows: bytes 0 and 256 are both 0,
    // but byte 512 is 1.
    for (std::size_t i = 0; i < 100000; ++i) bytes.push_back(std::uint8_t(i * 7 + i / 300));
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string Gzipped(const char* name, std::size_t size) {
    const std::string path = folder / name;
    gzFile gz = gzopen(path.c_str(), "wb");
    // EXPECT, because ASSERT cannot be used in a function that returns a value. size must not
    // exceed bytes.size().
    EXPECT_EQ(gzwrite(gz, bytes.data(), unsigned(size)), int(size));
    gzclose(gz);
    return path;
  }

  fs::path folder;
  std::vector<std::uint8_t> bytes;
};

TEST_F(FontFileReading, GivesThePlainOrUnpackedBytes) {
  const std::string plain = folder / "font.psf";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream(plain, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  for (const std::string& path : {plain, Gzipped("font.psf.gz", bytes.size())}) {
    const FontFile file = ReadFontFile(path.c_str());
    ASSERT_EQ(file.status, GLZ_OK) << path << ": " << file.message;
    EXPECT_TRUE(file.bytes == bytes) << path;
  }
}

TEST_F(FontFileReading, RefusesWhatIsNoFontFile) {
  // Cut off inside the gzip stream.
  const std::string whole = Gzipped("whole.gz", bytes.size());
  const std::string cut = folder / "cut.gz";
  fs::copy_file(whole, cut);
  fs::resize_file(cut, fs::file_size(whole) / 2);
  // Its packed bytes changed on the way.
  const std::string damaged = folder / "damaged.gz";
  fs::copy_file(whole, damaged);
  // Opening with in and out keeps the existing content; offset 40 lies past the 10-byte gzip
  // header.
  std::fstream(damaged, std::ios::in | std::ios::out | std::ios::binary).seekp(40).write("XXXX", 4);
  // Unpacks to more than any font.
  bytes.assign(FontFileLimit + 1, 0);
  const std::string huge = Gzipped("huge.gz", bytes.size());

  struct Case {
    std::string path;
    int status;
    std::string message;
  };
  const std::string missing = folder / "missing.psf";
  for (const Case& c : {Case{missing, GLZ_ERROR_FILE, "cannot read " + missing + ": No such file"},
                        Case{folder, GLZ_ERROR_FILE, "Is a directory"},
                        Case{cut, GLZ_ERROR_FORMAT, cut + " holds damaged gzip data"},
                        Case{damaged, GLZ_ERROR_FORMAT, damaged + " holds damaged gzip data"},
                        Case{huge, GLZ_ERROR_FORMAT, "larger than any font"},
                        Case{"", GLZ_ERROR_ARGUMENT, "no path"}}) {
    const FontFile file = ReadFontFile(c.path.c_str());
    EXPECT_EQ(file.status, c.status) << c.path;
    EXPECT_NE(file.message.find(c.message), std::string::npos) << c.path << ": " << file.message;
    // A failed read must not hand back part of the data.
    EXPECT_TRUE(file.bytes.empty());
  }
  EXPECT_EQ(ReadFontFile(nullptr).status, GLZ_ERROR_ARGUMENT);
}

}  // namespace

// Quieting standard error while a library starts, and giving it back.
#include "platform/linux/quiet_stderr.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The file standard error stands for, as device and inode.
struct FileId {
  dev_t device;
  ino_t inode;
  bool operator==(const FileId&) const = default;
};
FileId StderrFile() {
  struct stat s {};
  fstat(STDERR_FILENO, &s);
  return {s.st_dev, s.st_ino};
}

// Runs the check in a child process (it changes the process's descriptors); true when it passed.
template <typename Check>
bool InChild(Check check) {
  const pid_t child = fork();
  if (child == 0) std::_Exit(check() ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(QuietStderr, SilencesWhileHeldAndGivesStandardErrorBack) {
  EXPECT_TRUE(InChild([] {
    const int file = open("/tmp", O_TMPFILE | O_WRONLY, 0600);
    if (file < 0 || dup2(file, STDERR_FILENO) < 0) return false;
    const FileId before = StderrFile();
    bool quiet = false;
    {
      QuietStderr outer;
      QuietStderr inner;  // nested holds share the one redirection
      quiet = !(StderrFile() == before);
    }
    return quiet && StderrFile() == before;
  }));
}

// With every descriptor taken but the given number, the hold leaves standard error alone and
// says that it is not quiet (its holder then starts nothing that would talk): with one left the
// copy of standard error can be kept, but /dev/null cannot be opened beside it; with none left
// not even the copy.
class QuietStderrShort : public ::testing::TestWithParam<int> {};

TEST_P(QuietStderrShort, LeavesStandardErrorAloneAndSaysItIsNotQuiet) {
  const int left = GetParam();
  EXPECT_TRUE(InChild([left] {
    const FileId before = StderrFile();
    struct rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 64;
    setrlimit(RLIMIT_NOFILE, &limit);
    int taken[64];
    int count = 0;
    while (count < 64) {
      const int fd = open("/dev/null", O_RDONLY);
      if (fd < 0) break;
      taken[count++] = fd;
    }
    if (count < left) return false;
    for (int i = 0; i < left; ++i) close(taken[--count]);
    bool untouched = false, quiet = true, innerQuiet = true;
    {
      QuietStderr hold;
      QuietStderr inner;
      untouched = StderrFile() == before;
      quiet = hold.Quiet();
      innerQuiet = inner.Quiet();
    }
    return untouched && !quiet && !innerQuiet && StderrFile() == before;
  }));
}

INSTANTIATE_TEST_SUITE_P(DescriptorsLeft, QuietStderrShort, ::testing::Values(0, 1));

TEST(QuietStderr, SaysItIsQuietWhenItIs) {
  QuietStderr hold;
  EXPECT_TRUE(hold.Quiet());
}

}  // namespace

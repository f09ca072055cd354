// Quieting standard error while a library starts, and giving it back.
#include "platform/quiet_stderr.h"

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

TEST(QuietStderr, WithoutADescriptorToSaveItLeavesStandardErrorAlone) {
  EXPECT_TRUE(InChild([] {
    const FileId before = StderrFile();
    // Every descriptor taken but one: /dev/null could still be opened, the copy of standard
    // error could not be kept.
    struct rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 64;
    setrlimit(RLIMIT_NOFILE, &limit);
    int free = -1;
    while (true) {
      const int fd = open("/dev/null", O_RDONLY);
      if (fd < 0) break;
      free = fd;
    }
    if (free < 0) return false;
    close(free);
    bool untouched = false;
    {
      QuietStderr quiet;
      untouched = StderrFile() == before;
    }
    return untouched && StderrFile() == before;
  }));
}

}  // namespace

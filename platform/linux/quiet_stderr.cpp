#include "platform/linux/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

#include "platform/linux/process_record.h"

namespace {
ProcessRecord::QuietStderr& Held() { return Process().quietStderr; }
}  // namespace

QuietStderr::QuietStderr() {
  ProcessRecord::QuietStderr& held = Held();
  std::lock_guard<std::mutex> hold(held.lock);
  if (held.holders++ > 0) {
    quiet_ = held.quiet;
    return;
  }
  int& savedStderr = held.saved;
  // Without a copy to give back, standard error is left as it is (a library message is better
  // than losing standard error for the rest of the run), and the holder is told.
  savedStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (savedStderr < 0) return;
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0 || dup2(null, STDERR_FILENO) < 0) {
    close(savedStderr);
    savedStderr = -1;
  } else {
    held.quiet = quiet_ = true;
  }
  if (null >= 0) close(null);
}

QuietStderr::~QuietStderr() {
  ProcessRecord::QuietStderr& held = Held();
  std::lock_guard<std::mutex> hold(held.lock);
  int& savedStderr = held.saved;
  if (--held.holders > 0) return;
  held.quiet = false;
  if (savedStderr < 0) return;
  dup2(savedStderr, STDERR_FILENO);
  close(savedStderr);
  savedStderr = -1;
}

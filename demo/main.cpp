// The program's entry (on Linux and, cross-built, on Windows): the arguments it answers, then the
// demonstration.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdlib>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "demo/demonstration.h"

namespace {

// A standard stream that was closed before the start is given /dev/null, so that no file the
// program or a library opens later takes its number (and is then read as keys or written as text).
// Returns whether standard output was one of them.
#ifdef _WIN32
// On Windows a stream that was never given has no handle: the C library's stream is given NUL.
bool OccupyClosedStandardStreams() {
  bool outputClosed = false;
  FILE* streams[] = {stdin, stdout, stderr};
  for (int fd = 0; fd <= 2; ++fd) {
    const intptr_t handle = _get_osfhandle(fd);
    if (handle != -1 && handle != -2) continue;
    if (fd == 1) outputClosed = true;
    [[maybe_unused]] FILE* reopened = std::freopen("NUL", fd == 0 ? "rb" : "wb", streams[fd]);
  }
  return outputClosed;
}
#else
bool OccupyClosedStandardStreams() {
  bool outputClosed = false;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    if (fd == STDOUT_FILENO) outputClosed = true;
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
  return outputClosed;
}
#endif

// The arguments the program answers instead of running; any other argument is ignored.
constexpr const char* kUsage =
    "usage: glifoza [-h | --help | --version]\n"
    "Shows the Cyrillic glyph sets of code page 866: a chart in the terminal, then in a "
    "window.\n";
struct InformationRequest {
  const char* argument;
  const char* answer;
};
constexpr InformationRequest InformationRequests[] = {
    {"--help", kUsage},
    {"-h", kUsage},
    {"--version", "glifoza " GLIFOZA_VERSION "\n"},
};

// The exit status when an argument asks for help or the version (the first such one answers),
// -1 when none does.
int AnswerInformationRequest(int argc, char** argv, bool outputClosed) {
  for (int i = 1; i < argc; ++i)
    for (const InformationRequest& request : InformationRequests) {
      if (std::strcmp(argv[i], request.argument) != 0) continue;
        // An answer that never reached its reader is a failure, not a success: a closed output
        // (now /dev/null) and a reader gone (a failed write, not the end by SIGPIPE) alike.
#ifndef _WIN32
      signal(SIGPIPE, SIG_IGN);
#endif
      if (outputClosed) errno = EBADF;
      if (outputClosed || std::fputs(request.answer, stdout) < 0 || std::fflush(stdout) != 0) {
        std::perror("glifoza: standard output");
        return 1;
      }
      return 0;
    }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool outputClosed = OccupyClosedStandardStreams();
  if (const int status = AnswerInformationRequest(argc, argv, outputClosed); status >= 0)
    return status;
  bool displayLost = false;
  const int status = RunDemonstration(&displayLost);
  // After the display went away its libraries would wait on the dead connection at exit.
  if (displayLost) {
    std::fflush(nullptr);
    _exit(status);
  }
  return status;
}

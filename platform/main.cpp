// The program's entry on Linux: the platform's services go to the screen layer, then the
// demonstration runs.
#include <fcntl.h>
#include <unistd.h>

#include "demo/demonstration.h"
#include "platform/linux_platform.h"
#include "screen/screen_layer.h"

namespace {

// A standard stream that was closed before the start is given /dev/null, so that no file the
// program or a library opens later takes its number (and is then read as keys or written as text).
void OccupyClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  OccupyClosedStandardStreams();
  InstallPlatformServices(LinuxPlatformServices());
  RunDemonstration(argc, argv);
}

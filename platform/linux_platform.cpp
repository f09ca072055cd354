#include "platform/linux_platform.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/terminal.h"
#include "platform/virtual_keys.h"
#include "screen/screen_layer.h"

namespace {

void SleepMs(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int ProgramPath(char* buffer, int size) {
  if (size <= 0) return 0;
  const ssize_t n = readlink("/proc/self/exe", buffer, static_cast<size_t>(size - 1));
  if (n <= 0) return 0;
  buffer[n] = '\0';
  return static_cast<int>(n);
}

[[noreturn]] void ExitProcess(int code) {
  FlushTerminalOutput();
  RestoreTerminal();
  // After the X server went away, the graphics libraries' own clean-up at exit waits on its dead
  // connection for ever; the end handlers have run, so nothing is left to do but go.
  if (SdlDisplayLost()) {
    std::fflush(nullptr);
    _exit(code);
  }
  std::exit(code);
}

}  // namespace

const PlatformServices* LinuxPlatformServices() {
  static const PlatformServices services = {
      TerminalConsole(), SdlWindowBackend(),      PlayBeep,    SleepMs, ProgramPath,
      VirtualKeyToChar,  SetTerminalCloseHandler, ExitProcess,
  };
  return &services;
}

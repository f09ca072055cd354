#include "platform/linux_platform.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/platform_backends.h"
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

}  // namespace

namespace {

bool DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

bool WindowPossible() { return DisplayNamed() && SdlWindowBackend() != nullptr; }

const PlatformServices* Services(bool window) {
  if (window) return LinuxPlatformServices();
  static const PlatformServices terminalOnly = [] {
    PlatformServices services = *LinuxPlatformServices();
    services.window = nullptr;
    return services;
  }();
  return &terminalOnly;
}

}  // namespace

const PlatformBackends& ThisPlatformBackends() {
  static const PlatformBackends backends = {WindowPossible, Services, SetTerminalSignalHandlers};
  return backends;
}

const PlatformServices* LinuxPlatformServices() {
  static const PlatformServices services = {
      TerminalConsole(), SdlWindowBackend(),      PlayBeep, SleepMs, ProgramPath,
      VirtualKeyToChar,  SetTerminalCloseHandler,
  };
  return &services;
}

/*
 * Gathers the Linux services into one record and offers them through a table of back ends. The
 * full record is built once, on first request, and lives to the end of the process. The
 * terminal-only record is a copy of it without the window.
 */
#include "platform/linux_platform.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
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
  // readlink adds no terminator, so one byte is held back for it: with a size of 8, at most 7
  // bytes of the path are stored.
  const ssize_t n = readlink("/proc/self/exe", buffer, static_cast<size_t>(size - 1));
  if (n <= 0) return 0;
  buffer[n] = '\0';
  return static_cast<int>(n);
}

void ProcessBarrier() { syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0); }

// The expedited barrier must be registered before its first use; a kernel without it (or a
// sandbox that refuses it) leaves the screens' locks to order both sides themselves.
void (*AvailableProcessBarrier())() {
  const long registered = syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0);
  return registered == 0 ? ProcessBarrier : nullptr;
}

}  // namespace

namespace {

bool DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset.
  return (display && *display) || (wayland && *wayland);
}

bool WindowPossible() { return DisplayNamed() && SdlWindowBackend() != nullptr; }

const PlatformServices* Services(bool window) {
  if (window) return LinuxPlatformServices();
  static const PlatformServices terminalOnly = [] {
    // A copy, so that clearing its window leaves the full record's window in place.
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
  static const PlatformServices services = [] {
    PlatformServices s = {
        TerminalConsole(), SdlWindowBackend(),      PlayBeep, SleepMs, ProgramPath,
        VirtualKeyToChar,  SetTerminalCloseHandler,
    };
    // Inside the static's initializer, registration is tried once and is over before a caller can
    // reach the barrier.
    s.processBarrier = AvailableProcessBarrier();
    return s;
  }();
  return &services;
}

/*
 * Gathers the terminal, SDL window, sound and process helpers into one PlatformServices record and
 * lists the ways a screen can be opened. BackendTable gives the entries; an entry's available
 * function says whether it can be used, and its open function fills an OpenedBackend with a copy
 * of the record and sets the terminal's signal handling. The record itself is built once, on the
 * first call of LinuxPlatformServices, and is shared from then on.
 */
#include "platform/linux/linux_platform.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/linux/beep.h"
#include "platform/sdl_window/sdl_window.h"
#include "platform/shared/backend_table.h"
#include "platform/shared/virtual_keys.h"
#include "platform/terminal/terminal.h"
#include "screen/screen_layer.h"

namespace {

void SleepMs(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Returns the path's length, or 0 on failure. readlink writes no terminator, so one byte is held
// back for it; a path longer than size - 1 comes back cut short, with no sign of it.
int ProgramPath(char* buffer, int size) {
  if (size <= 0) return 0;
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

// A variable that is set but empty counts as no display.
bool DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

bool WindowPossible() { return DisplayNamed() && SdlWindowBackend() != nullptr; }
bool Always() { return true; }

// Both take the process's terminal: the window's screen keeps it as its text console.
bool OpenTerminal(const BackendRequest& request, OpenedBackend* out) {
  out->services = *LinuxPlatformServices();
  // This clears the window in the request's own copy; the shared record keeps it for OpenWindow.
  out->services.window = nullptr;
  SetTerminalSignalHandlers(request.installHandlers, request.interruptsAsKeys);
  return true;
}
bool OpenWindow(const BackendRequest& request, OpenedBackend* out) {
  out->services = *LinuxPlatformServices();
  SetTerminalSignalHandlers(request.installHandlers, request.interruptsAsKeys);
  return true;
}

constexpr BackendEntry kLinuxBackends[] = {
    {
        .name = "window",
        .description = "an SDL window on the X11 or Wayland display",
        .backend = 1,
        .available = WindowPossible,
        .unavailable = "no display for a window",
        .open = OpenWindow,
        .picture = true,
        .keys = true,
        .usesConsole = true,
        .automatic = true,
    },
    {
        .name = "terminal",
        .description = "the terminal on standard input and output, or the streams redirected",
        .backend = 2,
        .available = Always,
        .unavailable = "the terminal cannot open",
        .open = OpenTerminal,
        .picture = false,
        .keys = true,
        .usesConsole = true,
        .automatic = true,
    },
    kHeadlessBackend,
};

}  // namespace

std::span<const BackendEntry> BackendTable() { return kLinuxBackends; }

const PlatformServices* LinuxPlatformServices() {
  // A function-local static is initialized once even when threads race here, so the barrier is
  // registered a single time. The initializers below are positional and must follow the field
  // order of PlatformServices.
  static const PlatformServices services = [] {
    PlatformServices s = {
        TerminalConsole(), SdlWindowBackend(),      PlayBeep, SleepMs, ProgramPath,
        VirtualKeyToChar,  SetTerminalCloseHandler,
    };
    s.processBarrier = AvailableProcessBarrier();
    return s;
  }();
  return &services;
}

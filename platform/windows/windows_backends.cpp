// Windows' back-end table: the GDI window (its text console the process's Windows console), the
// Windows console alone, and headless.
#include "platform/shared/backend_table.h"
#include "platform/windows/windows_platform.h"
#include "platform/windows_console/windows_console.h"
#include "platform/windows_window/gdi_window.h"

namespace {

bool Always() { return true; }
// The null test comes first, so GdiWindowPossible is asked only where a GDI back end is built in.
bool WindowAvailable() { return GdiWindowBackend() != nullptr && GdiWindowPossible(); }

bool OpenConsole(const BackendRequest& request, OpenedBackend* out) {
  out->services = *WindowsServices(false);
  // This only records the two choices. The console device reads the first when it opens and
  // installs the handlers then, so the call has to come before the console's first access.
  SetWindowsConsoleHandlers(request.installHandlers, request.interruptsAsKeys);
  return true;
}
bool OpenWindow(const BackendRequest& request, OpenedBackend* out) {
  out->services = *WindowsServices(true);
  // Without a built-in window the open fails here, before the console's handler settings are
  // touched; out->services has been filled by then.
  if (out->services.window == nullptr) return false;
  SetWindowsConsoleHandlers(request.installHandlers, request.interruptsAsKeys);
  return true;
}

constexpr BackendEntry kWindowsBackends[] = {
    {
        .name = "window",
        .description = "a GDI window on the desktop",
        .backend = 1,
        .available = WindowAvailable,
        .unavailable = "no display for a window",
        .open = OpenWindow,
        .picture = true,
        .keys = true,
        .usesConsole = true,
        .automatic = true,
    },
    {
        .name = "terminal",
        .description = "the Windows console of the process, or its output redirected",
        .backend = 2,
        .available = Always,
        .unavailable = "the console cannot open",
        .open = OpenConsole,
        .picture = false,
        .keys = true,
        .usesConsole = true,
        .automatic = true,
    },
    kHeadlessBackend,
};

}  // namespace

// The span points into a constexpr array with static storage, so it stays valid after the call.
std::span<const BackendEntry> BackendTable() { return kWindowsBackends; }

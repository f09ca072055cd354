/*
 * Wraps the Win32 calls for the program's path, replacing a file, the process barrier and
 * sleeping. WindowsServices joins most of these with the console device, the GDI window and the
 * beep in records built once, on first use. The answer of the Wine test is kept the same way.
 */
#include "platform/windows/windows_platform.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/shared/virtual_keys.h"
#include "platform/windows_console/windows_console.h"
#include "platform/windows_window/gdi_window.h"
#include "screen/screen_layer.h"

int WindowsProgramPath(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  char path[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut short, so it counts as unknown, like a failure.
  if (n == 0 || n >= MAX_PATH) {
    buffer[0] = '\0';
    return 0;
  }
  // One byte is kept for the terminator: with size 5, "C:\games" is stored as "C:/g" and 4 is
  // returned.
  const int stored = std::min(static_cast<int>(n), size - 1);
  for (int i = 0; i < stored; ++i) buffer[i] = path[i] == '\\' ? '/' : path[i];
  buffer[stored] = '\0';
  return stored;
}

bool WindowsReplaceFile(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  const DWORD error = GetLastError();
  errno = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? EACCES
          : error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND ? ENOENT
          : error == ERROR_DISK_FULL                                       ? ENOSPC
                                                                           : EIO;
  return false;
}

void WindowsProcessBarrier() { FlushProcessWriteBuffers(); }

// Sleep takes an unsigned time, in which -1 would be INFINITE.
void WindowsSleepMs(int milliseconds) { Sleep(milliseconds > 0 ? milliseconds : 0); }

bool RunningUnderWine() {
  static const bool wine = [] {
    // Wine's ntdll exports wine_get_version; Windows' own does not.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}

const PlatformServices* WindowsServices(bool window) {
  static const PlatformServices services = [] {
    PlatformServices s = {
        WindowsConsole(),
        GdiWindowBackend(),
        WindowsBeep,
        WindowsSleepMs,
        WindowsProgramPath,
        VirtualKeyToChar,
        SetWindowsConsoleCloseHandler,
    };
    s.processBarrier = WindowsProcessBarrier;
    return s;
  }();
  // Copied from the record above, so the two differ only in the window.
  static const PlatformServices consoleOnly = [] {
    PlatformServices s = services;
    s.window = nullptr;
    return s;
  }();
  return window ? &services : &consoleOnly;
}

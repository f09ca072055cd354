// The Windows console back end: the process's console through the console API (its screen
// buffer and window, cells of code page 866 characters and attributes, console input records,
// the control handler for Ctrl+C, Ctrl+Break, close, log-off and shut-down), or its standard
// output redirected to a file or a pipe, which gets the bytes unchanged.
#pragma once

#include "screen/screen_layer.h"

struct ConsoleDevice;
struct ScreenContext;

// The console device over the process's standard handles; it lives to the end of the process.
ConsoleDevice* WindowsConsole();
// Whether the first console access installs the control handler that gives the console back
// (code pages and modes) on every way out, and whether Ctrl+C then goes to the screen's close
// handler as an interrupt notice instead of ending the process. Set before the console is opened.
void SetWindowsConsoleHandlers(bool install, bool interruptsAsNotifications);
// The screen's handler of the console's notices: Ctrl+C an interrupt, the console's close, the
// log-off and the shut-down its close; null takes it away.
void SetWindowsConsoleCloseHandler(ScreenContext* screen, ConsoleNoticeHandler handler);
// The console's code pages and modes back as they were before the first access, for good.
// Safe on any thread, in the control handler and at exit; it writes nothing.
void RestoreWindowsConsole();

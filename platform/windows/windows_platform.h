// The Win32 pieces both Windows back ends share (the console's and the GDI window's): the
// program's own path, the lock's process barrier, the beep, sleeping, and the services record
// they fill together.
#pragma once

struct PlatformServices;

// The program's file path with '/' between its folders ("C:/games/demo.exe"), as the screen
// layer reads it for the window's caption ("demo"); the bytes stored, 0 where it is unknown.
int WindowsProgramPath(char* buffer, int size);
// Windows' counterpart of Linux's membarrier: every running thread of the process passes a full
// memory barrier before it returns.
void WindowsProcessBarrier();
// The tone, returning when it has ended: the system's Beep, else (under Wine, whose Beep only
// writes a bell to the console) the wave output, else a sleep as long as the tone.
void WindowsBeep(int frequency, int durationMs);
void WindowsSleepMs(int milliseconds);
// Whether the program runs under Wine rather than on Windows itself.
bool RunningUnderWine();

// Puts the file from in the place of to, replacing it, in one step; false with errno set.
bool WindowsReplaceFile(const char* from, const char* to);

// The services of a screen on Windows, its console the process's Windows console, its window
// the GDI window where one is built in (platform/windows_window), else none.
const PlatformServices* WindowsServices(bool window);

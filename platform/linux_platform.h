// The Linux platform layer: the terminal on standard output, SDL windows and sound, signals.
#pragma once

struct ConsoleDevice;
struct PlatformServices;
struct WindowBackend;

// The console device over standard input and output: a terminal, or redirected streams.
ConsoleDevice* TerminalConsole();
// The terminal's settings back as they were before the first console access, for good. Safe
// anywhere: in a signal handler, at exit, on any thread; it sends no output.
void RestoreTerminal();
// Sends the output the terminal has gathered, on the program's thread: before a beep, at the end.
void FlushTerminalOutput();
// Whether the first console access installs the signal handlers that give the terminal back
// (a program may want its own), and whether Ctrl+C is then handed to the console's close handler
// as notification 0 instead of ending the process. Set before the terminal is opened.
void SetTerminalSignalHandlers(bool install, bool interruptsAsNotifications);
// The terminal bell, where standard output is a terminal.
void RingTerminalBell();

// The SDL window back end (nullptr where none is built in).
const WindowBackend* SdlWindowBackend();

void PlayBeep(int frequency, int durationMs);

// Everything above in one record, as the screen layer takes it.
const PlatformServices* LinuxPlatformServices();

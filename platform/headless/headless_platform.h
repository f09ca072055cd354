// The headless back end: a screen with no display and no terminal. Graphics modes draw into the
// screen's framebuffer and nothing shows it; mode 0 prints into a console of cells in memory.
// No key comes but those the program stores itself.
#pragma once

#include <memory>

struct PlatformServices;
struct WindowBackend;

struct HeadlessPlatform;

// A back end of its own for one screen, with a console of columns x rows cells.
std::unique_ptr<HeadlessPlatform, void (*)(HeadlessPlatform*)> NewHeadlessPlatform(int columns,
                                                                                   int rows);
const PlatformServices* HeadlessServices(HeadlessPlatform* platform);
// What a screen that took the platform out of its owner (platform.release()) frees it with.
void FreeHeadlessPlatform(HeadlessPlatform* platform);
// The console's cell at (x, y), 0-based: its code page 866 byte.
int HeadlessConsoleCell(const HeadlessPlatform* platform, int x, int y);
// The window that shows nothing: a screen draws into its framebuffer and no one sees it. For
// benchmarks that measure the drawing alone, and tests that need no display.
const WindowBackend* HiddenWindowBackend();

// The Linux platform: the terminal on standard output (platform/terminal/), SDL windows
// (platform/sdl_window/) and the sound (beep.h), put together as the screen layer takes them.
#pragma once

struct PlatformServices;

// The terminal, the SDL window and the beep in one record, as the screen layer takes it.
const PlatformServices* LinuxPlatformServices();

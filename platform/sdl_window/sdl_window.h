// The SDL window back end: a desktop window of the mode's size on its own thread, its keyboard
// (sdl_keys.h), and SDL itself, loaded at the first window or beep (sdl_on_demand.cpp).
#pragma once

struct WindowBackend;

// The SDL window back end (nullptr where none is built in).
const WindowBackend* SdlWindowBackend();

// The graphics window on Windows: a GDI window on the screen's window thread, showing the
// framebuffer through an 8-bit DIB with the palette as its colour table.
#pragma once

struct WindowBackend;

const WindowBackend* GdiWindowBackend();
// Whether this process can show a window at all: it runs on a visible window station (not as a
// service) with a display behind it.
bool GdiWindowPossible();

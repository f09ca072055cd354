// The counted lock between the program's thread and the window's thread: it guards the
// framebuffer, the changed-line marks, the palette and the window's key state.
#pragma once

#include <mutex>

extern std::recursive_mutex ScreenLock;

/*
 * One recursive mutex for the process; its holder may relock it.
 */
#include "screen/screen_lock.h"

std::recursive_mutex ScreenLock;

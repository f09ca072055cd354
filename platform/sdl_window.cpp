// Placeholder until the SDL window lands.
#include "platform/linux_platform.h"

const WindowBackend* SdlWindowBackend() { return nullptr; }

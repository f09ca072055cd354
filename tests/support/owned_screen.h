// A screen context that frees itself at the end of its scope: every test makes its own.
#pragma once

#include <memory>

#include "screen/screen_context.h"

struct FreeScreen {
  void operator()(ScreenContext* screen) const { FreeScreenContext(screen); }
};
using OwnedScreen = std::unique_ptr<ScreenContext, FreeScreen>;

inline OwnedScreen NewOwnedScreen(const PlatformServices* services) {
  return OwnedScreen(NewScreenContext(services));
}

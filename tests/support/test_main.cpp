// The entry point of every test program. Each test runs without a display or a sound device
// unless it names one itself (SDL's dummy drivers), so a program passes when run by itself as it
// does under ctest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "screen/pixels/pixel_path.h"

namespace {

// GLIFOZA_SIMD naming a pixel path this processor lacks gives the best one below it, so a run
// meant to test that path would quietly test another: every test is skipped instead, and says
// why.
class ForcedPixelPath : public testing::Environment {
 public:
  void SetUp() override {
    const char* asked = std::getenv("GLIFOZA_SIMD");
    if (asked == nullptr) return;
    for (PixelPath path : AllPixelPaths)
      if (std::strcmp(asked, PixelPathName(path)) == 0 && !PixelPathSupported(path))
        GTEST_SKIP() << "GLIFOZA_SIMD=" << asked << " forces a pixel path this processor lacks";
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new ForcedPixelPath);
  return RUN_ALL_TESTS();
}

// The entry point of every test program. Each test runs without a display or a sound device
// unless it names one itself (SDL's dummy drivers), so a program passes when run by itself as it
// does under ctest.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

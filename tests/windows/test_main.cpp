// The entry point of the Windows test program: the same as the Linux one's, without its SDL
// drivers (the Windows build has no SDL).
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

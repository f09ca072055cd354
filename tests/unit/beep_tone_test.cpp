// The beep as it reaches the sound device: SDL's disk driver writes the samples to a file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/linux/beep.h"

namespace {

// Runs in a process of its own, so the sound device is opened afresh on the disk driver.
[[noreturn]] void PlayIntoFileAndCheck(const char* path) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path, 1);
  PlayBeep(1000, 250);  // closes the device at the end, which finishes the file

  std::ifstream in(path, std::ios::binary);
  std::vector<float> samples;
  float s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  int first = -1, last = -1, crossings = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::fabs(samples[i]) > 0.01f) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
    }
    if (i > 0 && (samples[i - 1] < 0) != (samples[i] < 0) && first >= 0) ++crossings;
  }
  if (first < 0) {
    std::fprintf(stderr, "no tone in %zu samples\n", samples.size());
    std::exit(2);
  }
  const double seconds = (last - first + 1) / 44100.0;
  const double frequency = crossings / 2.0 / seconds;
  std::fprintf(stderr, "tone: %.3f s at %.1f Hz\n", seconds, frequency);
  std::exit(std::fabs(seconds - 0.25) < 0.005 && std::fabs(frequency - 1000) < 10 ? 0 : 1);
}

TEST(BeepTone, IsAThousandHertzForAQuarterOfASecond) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char path[] = "/tmp/glifoza-beep-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  EXPECT_EXIT(PlayIntoFileAndCheck(path), ::testing::ExitedWithCode(0), "tone: ");
  std::remove(path);
}

}  // namespace

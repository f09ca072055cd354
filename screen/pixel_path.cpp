/*
 * Picks the vector path for pixel work from what the processor supports and an environment
 * variable. The choice is made once, on first use, and seeds a shared atomic. Later switches
 * change only that atomic, so the default stays as first chosen.
 */
#include "screen/pixel_path.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

PixelPath BestSupported() {
  if (PixelPathSupported(PixelPath::Avx2)) return PixelPath::Avx2;
  if (PixelPathSupported(PixelPath::Ssse3)) return PixelPath::Ssse3;
  return PixelPath::Scalar;
}

// GLIFOZA_SIMD caps the choice: asking for a path the processor lacks gives the best one below
// it, and an unknown word changes nothing.
PixelPath Choose() {
  PixelPath best = BestSupported();
  const char* asked = std::getenv("GLIFOZA_SIMD");
  if (!asked) return best;
  // Stepping down relies on consecutive enum values and stops at Scalar at the latest: "avx2" on a
  // processor with only SSSE3 gives Ssse3.
  for (PixelPath p : AllPixelPaths)
    if (std::strcmp(asked, PixelPathName(p)) == 0) {
      while (!PixelPathSupported(p)) p = static_cast<PixelPath>(static_cast<int>(p) - 1);
      return p;
    }
  return best;
}

std::atomic<int>& Active() {
  static std::atomic<int> active{static_cast<int>(DefaultPixelPath())};
  return active;
}

}  // namespace

bool PixelPathSupported(PixelPath path) {
  switch (path) {
    case PixelPath::Scalar:
      return true;
#if GLIFOZA_X86_VECTORS
    case PixelPath::Ssse3:
      // Needed in case a static initialiser asks before the runtime's own constructors have run.
      __builtin_cpu_init();
      return __builtin_cpu_supports("ssse3");
    case PixelPath::Avx2:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2");
#endif
    default:
      return false;
  }
}

PixelPath DefaultPixelPath() {
  static const PixelPath chosen = Choose();
  return chosen;
}

PixelPath ActivePixelPath() {
  // Relaxed order is enough, as no other data is published through this number.
  return static_cast<PixelPath>(Active().load(std::memory_order_relaxed));
}

bool UsePixelPath(PixelPath path) {
  // A refused path leaves the active one unchanged.
  if (!PixelPathSupported(path)) return false;
  Active().store(static_cast<int>(path), std::memory_order_relaxed);
  return true;
}

const char* PixelPathName(PixelPath path) {
  switch (path) {
    case PixelPath::Ssse3:
      return "ssse3";
    case PixelPath::Avx2:
      return "avx2";
    default:
      return "scalar";
  }
}

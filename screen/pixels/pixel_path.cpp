#include "screen/pixels/pixel_path.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

PixelPath BestSupported() {
  PixelPath best = PixelPath::Scalar;
  for (PixelPath p : AllPixelPaths)
    if (PixelPathSupported(p)) best = p;
  return best;
}

// GLIFOZA_SIMD caps the choice: asking for a path the processor lacks gives the best one below
// it, and an unknown word changes nothing.
PixelPath Choose() {
  PixelPath best = BestSupported();
  const char* asked = std::getenv("GLIFOZA_SIMD");
  if (!asked) return best;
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

#if GLIFOZA_X86_VECTORS
bool Avx512Supported() {
  __builtin_cpu_init();
  // The byte-wide forms (BW), their 128- and 256-bit encodings (VL), the byte permutes (VBMI)
  // that look up all 256 colours and the bit shuffles (BITALG) that spread glyph rows.
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("avx512bitalg");
}
#endif

struct PathEntry {
  const char* name;
  bool (*supported)();
};
constexpr PathEntry kPaths[] = {
    {"scalar", [] { return true; }},
#if GLIFOZA_X86_VECTORS
    {"ssse3",
     [] {
       __builtin_cpu_init();
       return __builtin_cpu_supports("ssse3") != 0;
     }},
    {"avx2",
     [] {
       __builtin_cpu_init();
       return __builtin_cpu_supports("avx2") != 0;
     }},
    {"avx512", Avx512Supported},
#else
    {"ssse3", [] { return false; }},
    {"avx2", [] { return false; }},
    {"avx512", [] { return false; }},
#endif
};
static_assert(std::size(kPaths) == std::size(AllPixelPaths));

}  // namespace

bool PixelPathSupported(PixelPath path) {
  const auto i = static_cast<std::size_t>(path);
#if defined(GLIFOZA_EMULATED_VECTORS)
  return i < std::size(kPaths);
#else
  return i < std::size(kPaths) && kPaths[i].supported();
#endif
}

PixelPath DefaultPixelPath() {
  static const PixelPath chosen = Choose();
  return chosen;
}

PixelPath ActivePixelPath() {
  return static_cast<PixelPath>(Active().load(std::memory_order_relaxed));
}

bool UsePixelPath(PixelPath path) {
  if (!PixelPathSupported(path)) return false;
  Active().store(static_cast<int>(path), std::memory_order_relaxed);
  return true;
}

const char* PixelPathName(PixelPath path) {
  const auto i = static_cast<std::size_t>(path);
  return i < std::size(kPaths) ? kPaths[i].name : "scalar";
}

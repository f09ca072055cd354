// The x86 intrinsics as portable code, for the build of the pixel loops that runs their AVX-512,
// AVX2 and SSSE3 forms on a processor without those instructions. SIMDe gives nearly all of them
// under their own names; the few its Debian version lacks follow, written from the instructions'
// definitions, and the one it gets wrong (its vector test for zero answers yes where any 64-bit
// half is zero, not all of it). A masked load reads only the lanes of its mask (the others are
// zero), a masked store writes only those, so neither may touch memory outside them.
#pragma once

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef __mmask16
using __mmask16 = simde__mmask16;
#endif
#ifndef __mmask32
using __mmask32 = simde__mmask32;
#endif
#ifndef __mmask64
using __mmask64 = simde__mmask64;
#endif

namespace emulated {

template <typename Lane, typename Mask>
inline simde__m512i MaskedLoad(Mask keep, const void* from) {
  Lane lanes[64 / sizeof(Lane)] = {};
  const auto* bytes = static_cast<const unsigned char*>(from);
  for (unsigned i = 0; i < 64 / sizeof(Lane); ++i)
    if ((keep >> i) & 1) std::memcpy(&lanes[i], bytes + i * sizeof(Lane), sizeof(Lane));
  simde__m512i out;
  std::memcpy(&out, lanes, 64);
  return out;
}

template <typename Lane, typename Mask>
inline void MaskedStore(void* to, Mask keep, simde__m512i value) {
  Lane lanes[64 / sizeof(Lane)];
  std::memcpy(lanes, &value, 64);
  auto* bytes = static_cast<unsigned char*>(to);
  for (unsigned i = 0; i < 64 / sizeof(Lane); ++i)
    if ((keep >> i) & 1) std::memcpy(bytes + i * sizeof(Lane), &lanes[i], sizeof(Lane));
}

// The aligned loads fault on a processor when their address is not a multiple of their size;
// here they stop the program.
template <std::uintptr_t A, typename T>
inline T* Aligned(T* at) {
  if (reinterpret_cast<std::uintptr_t>(at) % A != 0) {
    std::fprintf(stderr, "an aligned load of %u bytes from %p\n", static_cast<unsigned>(A),
                 static_cast<const void*>(at));
    std::abort();
  }
  return at;
}

// Whether a & b is zero in all of its bytes.
template <typename Vector>
inline int TestZero(Vector a, Vector b) {
  unsigned char x[sizeof(Vector)], y[sizeof(Vector)];
  std::memcpy(x, &a, sizeof x);
  std::memcpy(y, &b, sizeof y);
  unsigned char any = 0;
  for (std::size_t i = 0; i < sizeof x; ++i) any |= x[i] & y[i];
  return any == 0;
}

}  // namespace emulated

#ifndef _mm512_maskz_loadu_epi8
#define _mm512_maskz_loadu_epi8(keep, from) \
  (emulated::MaskedLoad<std::uint8_t, __mmask64>((keep), (from)))
#endif
#ifndef _mm512_maskz_loadu_epi32
#define _mm512_maskz_loadu_epi32(keep, from) \
  (emulated::MaskedLoad<std::uint32_t, __mmask16>((keep), (from)))
#endif
#ifndef _mm512_mask_storeu_epi8
#define _mm512_mask_storeu_epi8(to, keep, value) \
  (emulated::MaskedStore<std::uint8_t, __mmask64>((to), (keep), (value)))
#endif
#ifndef _mm512_mask_storeu_epi16
#define _mm512_mask_storeu_epi16(to, keep, value) \
  (emulated::MaskedStore<std::uint16_t, __mmask32>((to), (keep), (value)))
#endif
#ifndef _mm512_mask_storeu_epi32
#define _mm512_mask_storeu_epi32(to, keep, value) \
  (emulated::MaskedStore<std::uint32_t, __mmask16>((to), (keep), (value)))
#endif
#ifndef _cvtu64_mask64
#define _cvtu64_mask64(bits) (static_cast<__mmask64>(bits))
#endif
#undef _mm_testz_si128
#define _mm_testz_si128(a, b) (emulated::TestZero<simde__m128i>((a), (b)))
#undef _mm256_testz_si256
#define _mm256_testz_si256(a, b) (emulated::TestZero<simde__m256i>((a), (b)))
#undef _mm_load_si128
#define _mm_load_si128(at) simde_mm_load_si128(emulated::Aligned<16>(at))
#undef _mm256_load_si256
#define _mm256_load_si256(at) simde_mm256_load_si256(emulated::Aligned<32>(at))
#undef _mm512_load_si512
#define _mm512_load_si512(at) simde_mm512_load_si512(emulated::Aligned<64>(at))

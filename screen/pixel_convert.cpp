#include "screen/pixel_convert.h"

#include <cstddef>

#if GLIFOZA_X86_VECTORS
#include <immintrin.h>
#endif

namespace {

[[gnu::noinline]] void ConvertScalar(std::uint32_t* to, const std::uint8_t* from, int n,
                                     const std::uint32_t* table) {
  for (int i = 0; i < n; ++i) to[i] = table[from[i]];
}

#if GLIFOZA_X86_VECTORS

// The first 16 table entries split into their four byte planes: plane b holds byte b of
// entries 0 to 15, so one shuffle by the pixel indices gives byte b of 16 pixels.
struct Planes {
  __m128i byte[4];
};

GLIFOZA_TARGET("ssse3") GLIFOZA_INLINE Planes SplitPlanes(const std::uint32_t* table) {
  // Within each group of 4 entries: byte 0 of each, then byte 1, and so on.
  const __m128i gather = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  __m128i q[4];
  for (int k = 0; k < 4; ++k)
    q[k] =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 4 * k)), gather);
  // q[k] = b0 of entries 4k..4k+3, b1 ..., b2 ..., b3 ...: interleave the 32-bit groups.
  const __m128i t0 = _mm_unpacklo_epi32(q[0], q[1]);  // b0 e0-7, b1 e0-7
  const __m128i t1 = _mm_unpacklo_epi32(q[2], q[3]);  // b0 e8-15, b1 e8-15
  const __m128i t2 = _mm_unpackhi_epi32(q[0], q[1]);  // b2 e0-7, b3 e0-7
  const __m128i t3 = _mm_unpackhi_epi32(q[2], q[3]);  // b2 e8-15, b3 e8-15
  return {{_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1), _mm_unpacklo_epi64(t2, t3),
           _mm_unpackhi_epi64(t2, t3)}};
}

// 16 pixels, all below 16, into 16 table entries.
GLIFOZA_TARGET("ssse3")
GLIFOZA_INLINE void Lookup16(const Planes& p, __m128i indices, std::uint32_t* to) {
  const __m128i b0 = _mm_shuffle_epi8(p.byte[0], indices);
  const __m128i b1 = _mm_shuffle_epi8(p.byte[1], indices);
  const __m128i b2 = _mm_shuffle_epi8(p.byte[2], indices);
  const __m128i b3 = _mm_shuffle_epi8(p.byte[3], indices);
  const __m128i low01 = _mm_unpacklo_epi8(b0, b1), high01 = _mm_unpackhi_epi8(b0, b1);
  const __m128i low23 = _mm_unpacklo_epi8(b2, b3), high23 = _mm_unpackhi_epi8(b2, b3);
  auto* out = reinterpret_cast<__m128i*>(to);
  _mm_storeu_si128(out + 0, _mm_unpacklo_epi16(low01, low23));
  _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low01, low23));
  _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high01, high23));
  _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high01, high23));
}

// Inlined into the AVX2 form for its last pixels, so that it is compiled there with the same
// instruction encoding (a call into the other encoding would stall on mixing them).
GLIFOZA_TARGET("ssse3")
GLIFOZA_INLINE void ConvertSsse3Inline(std::uint32_t* to, const std::uint8_t* from, int n,
                                       const std::uint32_t* table) {
  const Planes planes = SplitPlanes(table);
  const __m128i high = _mm_set1_epi8(static_cast<char>(0xF0));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(indices, high), _mm_setzero_si128())) ==
        0xFFFF) {
      Lookup16(planes, indices, to + i);
    } else {
      for (int k = 0; k < 16; ++k) to[i + k] = table[from[i + k]];
    }
  }
  ConvertScalar(to + i, from + i, n - i, table);
}

GLIFOZA_TARGET("ssse3")
void ConvertSsse3(std::uint32_t* to, const std::uint8_t* from, int n, const std::uint32_t* table) {
  ConvertSsse3Inline(to, from, n, table);
}

// 32 pixels at a time. The indices' 4-byte groups are reordered so that after the in-half
// interleaves the four results hold pixels 0-7, 8-15, 16-23 and 24-31 in order.
GLIFOZA_TARGET("avx2")
void ConvertAvx2(std::uint32_t* to, const std::uint8_t* from, int n, const std::uint32_t* table) {
  const Planes p = SplitPlanes(table);
  const __m256i plane0 = _mm256_broadcastsi128_si256(p.byte[0]);
  const __m256i plane1 = _mm256_broadcastsi128_si256(p.byte[1]);
  const __m256i plane2 = _mm256_broadcastsi128_si256(p.byte[2]);
  const __m256i plane3 = _mm256_broadcastsi128_si256(p.byte[3]);
  const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m256i high = _mm256_set1_epi8(static_cast<char>(0xF0));
  // Stores that straddle two cache lines cost twice: the first pixels are looked up one by one
  // until the destination is 32-byte aligned.
  int i = static_cast<int>((32 - reinterpret_cast<std::uintptr_t>(to) % 32) % 32 / 4);
  if (i > n) i = n;
  ConvertScalar(to, from, i, table);
  for (; i + 32 <= n; i += 32) {
    const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    auto* out = reinterpret_cast<__m256i*>(to + i);
    if (_mm256_testz_si256(raw, high)) {
      const __m256i indices = _mm256_permutevar8x32_epi32(raw, order);
      const __m256i b0 = _mm256_shuffle_epi8(plane0, indices);
      const __m256i b1 = _mm256_shuffle_epi8(plane1, indices);
      const __m256i b2 = _mm256_shuffle_epi8(plane2, indices);
      const __m256i b3 = _mm256_shuffle_epi8(plane3, indices);
      const __m256i low01 = _mm256_unpacklo_epi8(b0, b1), high01 = _mm256_unpackhi_epi8(b0, b1);
      const __m256i low23 = _mm256_unpacklo_epi8(b2, b3), high23 = _mm256_unpackhi_epi8(b2, b3);
      _mm256_storeu_si256(out + 0, _mm256_unpacklo_epi16(low01, low23));
      _mm256_storeu_si256(out + 1, _mm256_unpackhi_epi16(low01, low23));
      _mm256_storeu_si256(out + 2, _mm256_unpacklo_epi16(high01, high23));
      _mm256_storeu_si256(out + 3, _mm256_unpackhi_epi16(high01, high23));
    } else {
      // Plain look-ups: gathering measures slower on some processors.
      ConvertScalar(to + i, from + i, 32, table);
    }
  }
  ConvertSsse3Inline(to + i, from + i, n - i, table);
}

#endif

}  // namespace

void ConvertIndexedPixelsWith(PixelPath path, std::uint32_t* to, const std::uint8_t* from, int n,
                              const std::uint32_t* table) {
#if GLIFOZA_X86_VECTORS
  if (path == PixelPath::Avx2) return ConvertAvx2(to, from, n, table);
  if (path == PixelPath::Ssse3) return ConvertSsse3(to, from, n, table);
#else
  (void)path;
#endif
  ConvertScalar(to, from, n, table);
}

void ConvertIndexedPixels(std::uint32_t* to, const std::uint8_t* from, int n,
                          const std::uint32_t* table) {
  ConvertIndexedPixelsWith(ActivePixelPath(), to, from, n, table);
}

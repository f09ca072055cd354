#include "screen/pixels/pixel_convert.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#if defined(GLIFOZA_EMULATED_VECTORS)
#include GLIFOZA_EMULATED_VECTORS
#elif GLIFOZA_X86_VECTORS
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12's AVX-512 intrinsics fill the lanes they leave alone from a deliberately undefined
// value, which its own warnings then report inside every caller.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#endif

namespace {

[[gnu::noinline]] void ConvertScalar(std::uint32_t* to, const std::uint8_t* from, int n,
                                     const std::uint32_t* table) {
  for (int i = 0; i < n; ++i) to[i] = table[from[i]];
}

#if GLIFOZA_X86_VECTORS

// The planes of the first 16 entries: one shuffle by the pixel indices gives byte b of 16 pixels.
struct Planes {
  __m128i byte[4];
};

GLIFOZA_TARGET("ssse3") GLIFOZA_INLINE Planes FirstSixteen(const PixelTable& t) {
  Planes p;
  for (int b = 0; b < 4; ++b)
    p.byte[b] = _mm_load_si128(reinterpret_cast<const __m128i*>(t.planes[b]));
  return p;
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
                                       const PixelTable& table) {
  const Planes planes = FirstSixteen(table);
  const __m128i high = _mm_set1_epi8(static_cast<char>(0xF0));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(indices, high), _mm_setzero_si128())) ==
        0xFFFF) {
      Lookup16(planes, indices, to + i);
    } else {
      for (int k = 0; k < 16; ++k) to[i + k] = table.entries[from[i + k]];
    }
  }
  ConvertScalar(to + i, from + i, n - i, table.entries);
}

GLIFOZA_TARGET("ssse3")
void ConvertSsse3(std::uint32_t* to, const std::uint8_t* from, int n, const PixelTable& table) {
  ConvertSsse3Inline(to, from, n, table);
}

// 32 pixels at a time. The indices' 4-byte groups are reordered so that after the in-half
// interleaves the four results hold pixels 0-7, 8-15, 16-23 and 24-31 in order.
GLIFOZA_TARGET("avx2")
void ConvertAvx2(std::uint32_t* to, const std::uint8_t* from, int n, const PixelTable& table) {
  const Planes p = FirstSixteen(table);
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
  ConvertScalar(to, from, i, table.entries);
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
      // Plain look-ups: gathering measures no faster, and slower on some processors.
      ConvertScalar(to + i, from + i, 32, table.entries);
    }
  }
  ConvertSsse3Inline(to + i, from + i, n - i, table);
}

// 64 pixels at a time. The four results come from in-lane interleaves, so the indices' 4-byte
// groups are first transposed (group 4g + L to lane L, place g): the results then hold pixels
// 0-15, 16-31, 32-47 and 48-63 in order. Stretches below 16 take one shuffle per byte plane;
// the others two permutes over 128 entries each and a choice by the index's top bit. (Written
// out plane by plane: as arrays the registers end up on the stack.)
struct Plane512 {
  __m512i sixteen;         // the first 16 entries in each lane
  __m512i q0, q1, q2, q3;  // entries 64q to 64q + 63
};

GLIFOZA_TARGET(GLIFOZA_AVX512) GLIFOZA_INLINE Plane512 LoadPlane(const std::uint8_t* plane) {
  const __m512i first =
      _mm512_castsi128_si512(_mm_load_si128(reinterpret_cast<const __m128i*>(plane)));
  return {_mm512_shuffle_i32x4(first, first, 0), _mm512_load_si512(plane),
          _mm512_load_si512(plane + 64), _mm512_load_si512(plane + 128),
          _mm512_load_si512(plane + 192)};
}

GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE __m512i LookupAll(const Plane512& p, __m512i indices, __mmask64 upper) {
  return _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(p.q0, indices, p.q1),
                                _mm512_permutex2var_epi8(p.q2, indices, p.q3));
}

struct Pixels64 {
  __m512i p0, p1, p2, p3;
};

GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE Pixels64 Lookup64(const Plane512& c0, const Plane512& c1, const Plane512& c2,
                                 const Plane512& c3, __m512i raw) {
  const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  const __m512i indices = _mm512_permutex2var_epi32(raw, order, raw);
  __m512i b0, b1, b2, b3;
  if (_mm512_test_epi8_mask(raw, _mm512_set1_epi8(static_cast<char>(0xF0))) == 0) {
    b0 = _mm512_shuffle_epi8(c0.sixteen, indices);
    b1 = _mm512_shuffle_epi8(c1.sixteen, indices);
    b2 = _mm512_shuffle_epi8(c2.sixteen, indices);
    b3 = _mm512_shuffle_epi8(c3.sixteen, indices);
  } else {
    const __mmask64 upper = _mm512_movepi8_mask(indices);
    b0 = LookupAll(c0, indices, upper);
    b1 = LookupAll(c1, indices, upper);
    b2 = LookupAll(c2, indices, upper);
    b3 = LookupAll(c3, indices, upper);
  }
  const __m512i low01 = _mm512_unpacklo_epi8(b0, b1), high01 = _mm512_unpackhi_epi8(b0, b1);
  const __m512i low23 = _mm512_unpacklo_epi8(b2, b3), high23 = _mm512_unpackhi_epi8(b2, b3);
  return {_mm512_unpacklo_epi16(low01, low23), _mm512_unpackhi_epi16(low01, low23),
          _mm512_unpacklo_epi16(high01, high23), _mm512_unpackhi_epi16(high01, high23)};
}

// Up to 64 pixels through masked loads and stores.
GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE void ConvertFew512(const Plane512& c0, const Plane512& c1, const Plane512& c2,
                                  const Plane512& c3, std::uint32_t* to, const std::uint8_t* from,
                                  int count) {
  const __mmask64 keep = count >= 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1;
  const Pixels64 out = Lookup64(c0, c1, c2, c3, _mm512_maskz_loadu_epi8(keep, from));
  _mm512_mask_storeu_epi32(to, static_cast<__mmask16>(keep), out.p0);
  _mm512_mask_storeu_epi32(to + 16, static_cast<__mmask16>(keep >> 16), out.p1);
  _mm512_mask_storeu_epi32(to + 32, static_cast<__mmask16>(keep >> 32), out.p2);
  _mm512_mask_storeu_epi32(to + 48, static_cast<__mmask16>(keep >> 48), out.p3);
}

GLIFOZA_TARGET(GLIFOZA_AVX512)
void ConvertAvx512(std::uint32_t* to, const std::uint8_t* from, int n, const PixelTable& table) {
  const Plane512 c0 = LoadPlane(table.planes[0]), c1 = LoadPlane(table.planes[1]);
  const Plane512 c2 = LoadPlane(table.planes[2]), c3 = LoadPlane(table.planes[3]);
  // The first pixels up to a 64-byte boundary of the destination, so that no store straddles two
  // cache lines.
  int i = static_cast<int>((64 - reinterpret_cast<std::uintptr_t>(to) % 64) % 64 / 4);
  if (i > n) i = n;
  if (i > 0) ConvertFew512(c0, c1, c2, c3, to, from, i);
  for (; i + 64 <= n; i += 64) {
    const Pixels64 out = Lookup64(c0, c1, c2, c3, _mm512_loadu_si512(from + i));
    _mm512_storeu_si512(to + i, out.p0);
    _mm512_storeu_si512(to + i + 16, out.p1);
    _mm512_storeu_si512(to + i + 32, out.p2);
    _mm512_storeu_si512(to + i + 48, out.p3);
  }
  if (i < n) ConvertFew512(c0, c1, c2, c3, to + i, from + i, n - i);
}

#endif

// ---- Widening for a scaled picture ----

void WidenPlain(std::uint32_t* to, std::size_t step, int copies, const std::uint32_t* from, int n,
                int scale) {
  if (copies <= 0 || n <= 0 || scale <= 0) return;
  std::uint32_t* first = to;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < scale; ++j) first[i * scale + j] = from[i];
  const std::size_t bytes = static_cast<std::size_t>(n) * scale * sizeof(std::uint32_t);
  for (int c = 1; c < copies; ++c) std::memcpy(to + c * step, first, bytes);
}

#if GLIFOZA_X86_VECTORS

// Lane l of output register j of a stretch widened by S holds input pixel (lanes * j + l) / S.
template <int S>
constexpr int SourceLane(int lanes, int j, int l) {
  return (lanes * j + l) / S;
}

// The four-lane shuffles' immediates, two bits a lane.
template <int S, int J>
constexpr int kShuffle4 = SourceLane<S>(4, J, 0) | SourceLane<S>(4, J, 1) << 2 |
                          SourceLane<S>(4, J, 2) << 4 | SourceLane<S>(4, J, 3) << 6;

template <int S, int J>
GLIFOZA_TARGET("ssse3")
GLIFOZA_INLINE void StoreSpread4(__m128i four, std::uint32_t* to, std::size_t step, int copies) {
  // Named first: some compilers make the shuffle a macro, which the template's comma would split.
  constexpr int kLanes = kShuffle4<S, J>;
  const __m128i out = _mm_shuffle_epi32(four, kLanes);
  for (int c = 0; c < copies; ++c)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + c * step + 4 * J), out);
}

template <int S>
GLIFOZA_TARGET("ssse3")
void WidenSsse3(std::uint32_t* to, std::size_t step, int copies, const std::uint32_t* from, int n,
                int) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    std::uint32_t* at = to + i * S;
    StoreSpread4<S, 0>(four, at, step, copies);
    StoreSpread4<S, 1>(four, at, step, copies);
    if constexpr (S > 2) StoreSpread4<S, 2>(four, at, step, copies);
    if constexpr (S > 3) StoreSpread4<S, 3>(four, at, step, copies);
  }
  WidenPlain(to + i * S, step, copies, from + i, n - i, S);
}

// The permutes' lane indices: one register of indices per output register.
template <int Lanes, int S>
struct SpreadIndices {
  alignas(64) std::int32_t lane[S][Lanes];
};
template <int Lanes, int S>
constexpr SpreadIndices<Lanes, S> MakeSpreadIndices() {
  SpreadIndices<Lanes, S> t{};
  for (int j = 0; j < S; ++j)
    for (int l = 0; l < Lanes; ++l) t.lane[j][l] = SourceLane<S>(Lanes, j, l);
  return t;
}
template <int Lanes, int S>
constexpr SpreadIndices<Lanes, S> kSpreadIndices = MakeSpreadIndices<Lanes, S>();

template <int S>
GLIFOZA_TARGET("avx2")
void WidenAvx2(std::uint32_t* to, std::size_t step, int copies, const std::uint32_t* from, int n,
               int) {
  __m256i index[S];
  for (int j = 0; j < S; ++j)
    index[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpreadIndices<8, S>.lane[j]));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    std::uint32_t* at = to + i * S;
#pragma GCC unroll 4
    for (int j = 0; j < S; ++j) {
      const __m256i out = _mm256_permutevar8x32_epi32(eight, index[j]);
      for (int c = 0; c < copies; ++c)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + c * step + 8 * j), out);
    }
  }
  WidenPlain(to + i * S, step, copies, from + i, n - i, S);
}

// The last pixels through masked loads and stores.
template <int S>
GLIFOZA_TARGET(GLIFOZA_AVX512)
void WidenAvx512(std::uint32_t* to, std::size_t step, int copies, const std::uint32_t* from, int n,
                 int) {
  // Named first: where the load is a macro, the template's comma would split its argument.
  const auto& lanes = kSpreadIndices<16, S>.lane;
  __m512i index[S];
  for (int j = 0; j < S; ++j) index[j] = _mm512_load_si512(lanes[j]);
  for (int i = 0; i < n; i += 16) {
    const int left = n - i;
    std::uint32_t* at = to + i * S;
    if (left >= 16) {
      const __m512i sixteen = _mm512_loadu_si512(from + i);
#pragma GCC unroll 4
      for (int j = 0; j < S; ++j) {
        const __m512i out = _mm512_permutexvar_epi32(index[j], sixteen);
        for (int c = 0; c < copies; ++c) _mm512_storeu_si512(at + c * step + 16 * j, out);
      }
      continue;
    }
    const __m512i sixteen =
        _mm512_maskz_loadu_epi32(static_cast<__mmask16>((1u << left) - 1), from + i);
    for (int j = 0; j < S; ++j) {
      const int pixels = left * S - 16 * j;  // of this output register
      if (pixels <= 0) break;
      const auto keep = static_cast<__mmask16>(pixels >= 16 ? 0xFFFF : (1u << pixels) - 1);
      const __m512i out = _mm512_permutexvar_epi32(index[j], sixteen);
      for (int c = 0; c < copies; ++c) _mm512_mask_storeu_epi32(at + c * step + 16 * j, keep, out);
    }
  }
}

#endif

using WidenForm = void (*)(std::uint32_t*, std::size_t, int, const std::uint32_t*, int, int);

// One row per path, in the order of PixelPath; one column per scale from 2 to 4.
#if GLIFOZA_X86_VECTORS
constexpr WidenForm kWidenForms[][3] = {
    {WidenPlain, WidenPlain, WidenPlain},
    {WidenSsse3<2>, WidenSsse3<3>, WidenSsse3<4>},
    {WidenAvx2<2>, WidenAvx2<3>, WidenAvx2<4>},
    {WidenAvx512<2>, WidenAvx512<3>, WidenAvx512<4>},
};
#else
constexpr WidenForm kWidenForms[][3] = {{WidenPlain, WidenPlain, WidenPlain}};
#endif

using ConvertForm = void (*)(std::uint32_t*, const std::uint8_t*, int, const PixelTable&);

void ConvertPlain(std::uint32_t* to, const std::uint8_t* from, int n, const PixelTable& table) {
  ConvertScalar(to, from, n, table.entries);
}

// One per path, in the order of PixelPath.
#if GLIFOZA_X86_VECTORS
constexpr ConvertForm kForms[] = {ConvertPlain, ConvertSsse3, ConvertAvx2, ConvertAvx512};
#else
constexpr ConvertForm kForms[] = {ConvertPlain};
#endif

}  // namespace

void FillPixelTable(PixelTable* table, const std::uint32_t* entries) {
  for (int i = 0; i < 256; ++i) {
    table->entries[i] = entries[i];
    for (int b = 0; b < 4; ++b)
      table->planes[b][i] = static_cast<std::uint8_t>(entries[i] >> (8 * b));
  }
}

void ConvertIndexedPixelsWith(PixelPath path, std::uint32_t* to, const std::uint8_t* from, int n,
                              const PixelTable& table) {
  const auto p = static_cast<std::size_t>(path);
  kForms[p < std::size(kForms) ? p : 0](to, from, n, table);
}

void ConvertIndexedPixels(std::uint32_t* to, const std::uint8_t* from, int n,
                          const PixelTable& table) {
  ConvertIndexedPixelsWith(ActivePixelPath(), to, from, n, table);
}

void WidenPixelsWith(PixelPath path, std::uint32_t* to, std::size_t step, int copies,
                     const std::uint32_t* from, int n, int scale) {
  if (scale < 2 || scale > 4) return WidenPlain(to, step, copies, from, n, scale);
  const auto p = static_cast<std::size_t>(path);
  kWidenForms[p < std::size(kWidenForms) ? p : 0][scale - 2](to, step, copies, from, n, scale);
}

void WidenPixels(std::uint32_t* to, std::size_t step, int copies, const std::uint32_t* from, int n,
                 int scale) {
  WidenPixelsWith(ActivePixelPath(), to, step, copies, from, n, scale);
}

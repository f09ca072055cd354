#include "screen/pixels/cell_blit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "glyphs/glyph_table.h"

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

// One look-up of a row's 8 expanded pixels and one 8-byte store. The run's fields are copied
// first: a store may alias anything, so they would be read again after each one.
template <int H>
void DrawScalar(const CellRun& run) {
  const std::uint64_t* const expanded = run.expandedRows;
  const std::uint8_t* const glyphs = run.glyphRows;
  const std::uint8_t* const codes = run.codes;
  const std::size_t pitch = run.pitch;
  const int n = run.count;
  std::uint8_t* cell = run.pixels;
  for (int i = 0; i < n; ++i, cell += 8) {
    const std::uint8_t* glyph = glyphs + codes[i] * H;
    std::uint8_t* line = cell;
    for (int r = 0; r < H; ++r, line += pitch) std::memcpy(line, &expanded[glyph[r]], 8);
  }
}

// Pixels of two or four bytes: each half of a row byte looked up as its 4 pixels, from a table
// of the 16 halves made for the run's two colours.
template <int H, int P>
void DrawWideScalar(const CellRun& run) {
  using Pixel = std::conditional_t<P == 2, std::uint16_t, std::uint32_t>;
  const Pixel colour[2] = {static_cast<Pixel>(run.background), static_cast<Pixel>(run.foreground)};
  Pixel halves[16][4];
  for (int b = 0; b < 16; ++b)
    for (int k = 0; k < 4; ++k) halves[b][k] = colour[(b >> k) & 1];
  const std::uint8_t* const glyphs = run.glyphRows;
  const std::uint8_t* const codes = run.codes;
  const std::size_t pitch = run.pitch;
  const int n = run.count;
  std::uint8_t* cell = run.pixels;
  for (int i = 0; i < n; ++i, cell += 8 * P) {
    const std::uint8_t* glyph = glyphs + codes[i] * H;
    std::uint8_t* line = cell;
    for (int r = 0; r < H; ++r, line += pitch) {
      std::memcpy(line, halves[glyph[r] & 15], 4 * P);
      std::memcpy(line + 4 * P, halves[glyph[r] >> 4], 4 * P);
    }
  }
}

#if GLIFOZA_X86_VECTORS

// A glyph's rows in the low bytes of a register. A 16-byte load of a 14-row glyph reaches into
// the next glyph, which is harmless, except past the last glyph, where it would leave the table:
// that one is loaded from two bytes before and shifted down. A caller that knows code 255 is
// not among its codes leaves out the test (MayBeLast false), which costs a loop gathering many
// glyphs at once a fifth of its speed.
template <int H, bool MayBeLast = true>
GLIFOZA_TARGET("ssse3")
GLIFOZA_INLINE __m128i LoadGlyph(const std::uint8_t* rows, std::uint8_t code) {
  const std::uint8_t* g = rows + code * H;
  if constexpr (H == 8) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(g));
  } else if constexpr (H == 16) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(g));
  } else {
    static_assert(255 * H + 16 > 256 * H && 254 * H + 16 <= 256 * H);
    if (!MayBeLast || code != 255) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(g));
    return _mm_srli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g + H - 16)), 16 - H);
  }
}

// Bit k of each 8-pixel group: lane 8i + k tests bit k.
constexpr long long kBitMasks = 0x8040201008040201LL;

// The shuffles that copy one byte over 8 lanes: for row pairs, byte 2j to lanes 0-7 and 2j + 1 to
// lanes 8-15; for rows of four cells, byte 4j + i to lanes 8i to 8i + 7 (shuffles stay within
// each 16-byte half, which holds the same four rows).
struct SpreadTables {
  alignas(16) std::uint8_t pairs[8][16];
  alignas(32) std::uint8_t fours[4][32];
};
constexpr SpreadTables MakeSpreadTables() {
  SpreadTables t{};
  for (int j = 0; j < 8; ++j)
    for (int lane = 0; lane < 16; ++lane)
      t.pairs[j][lane] = static_cast<std::uint8_t>(2 * j + lane / 8);
  for (int j = 0; j < 4; ++j)
    for (int lane = 0; lane < 32; ++lane)
      t.fours[j][lane] = static_cast<std::uint8_t>(4 * j + lane / 8);
  return t;
}
constexpr SpreadTables kSpread = MakeSpreadTables();
constexpr const std::uint8_t (&kSpreadPairs)[8][16] = kSpread.pairs;
constexpr const std::uint8_t (&kSpreadFours)[4][32] = kSpread.fours;

// Two cells per 16-byte store. After interleaving the two glyphs, row r is the byte pair 2r,
// 2r + 1 (rows 8 to 15 in the second register); a shuffle spreads each byte over 8 lanes.
struct Colours16 {
  __m128i bits, background, change;  // change: the bits that differ between the two colours
};

GLIFOZA_TARGET("ssse3") GLIFOZA_INLINE __m128i PairRow(const Colours16& c, __m128i pairs, int r) {
  const __m128i spread = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpreadPairs[r % 8]));
  const __m128i set =
      _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(pairs, spread), c.bits), c.bits);
  return _mm_xor_si128(c.background, _mm_and_si128(set, c.change));
}

template <int H>
GLIFOZA_TARGET("ssse3")
void DrawSsse3(const CellRun& run) {
  const Colours16 colours = {_mm_set1_epi64x(kBitMasks),
                             _mm_set1_epi8(static_cast<char>(run.background)),
                             _mm_set1_epi8(static_cast<char>(run.foreground ^ run.background))};
  const std::size_t pitch = run.pitch;
  std::uint8_t* cell = run.pixels;
  const int n = run.count;
  int i = 0;
  for (; i + 2 <= n; i += 2, cell += 16) {
    const __m128i g0 = LoadGlyph<H>(run.glyphRows, run.codes[i]);
    const __m128i g1 = LoadGlyph<H>(run.glyphRows, run.codes[i + 1]);
    const __m128i low = _mm_unpacklo_epi8(g0, g1), high = _mm_unpackhi_epi8(g0, g1);
#pragma GCC unroll 16
    for (int r = 0; r < H; ++r)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + r * pitch),
                       PairRow(colours, r < 8 ? low : high, r));
  }
  if (i < n) {  // one cell left: the low 8 lanes
    const __m128i g0 = LoadGlyph<H>(run.glyphRows, run.codes[i]);
    const __m128i low = _mm_unpacklo_epi8(g0, g0), high = _mm_unpackhi_epi8(g0, g0);
    for (int r = 0; r < H; ++r)
      _mm_storel_epi64(reinterpret_cast<__m128i*>(cell + r * pitch),
                       PairRow(colours, r < 8 ? low : high, r));
  }
}

// Four cells per 32-byte store. The four glyphs are transposed so that each register holds four
// rows of four cells (row r of cell i at byte 4 (r mod 4) + i); copied into both halves, one
// shuffle per row spreads cells 0 and 1 over the low half and cells 2 and 3 over the high half.
struct Colours32 {
  __m256i bits, background, foreground;
};

template <int H>
GLIFOZA_TARGET("avx2")
GLIFOZA_INLINE
    void TransposeFour(const std::uint8_t* glyphRows, const std::uint8_t* codes, __m128i* rows) {
  const __m128i g0 = LoadGlyph<H>(glyphRows, codes[0]);
  const __m128i g1 = LoadGlyph<H>(glyphRows, codes[1]);
  const __m128i g2 = LoadGlyph<H>(glyphRows, codes[2]);
  const __m128i g3 = LoadGlyph<H>(glyphRows, codes[3]);
  const __m128i a = _mm_unpacklo_epi8(g0, g1), b = _mm_unpacklo_epi8(g2, g3);
  rows[0] = _mm_unpacklo_epi16(a, b);
  rows[1] = _mm_unpackhi_epi16(a, b);
  if constexpr (H > 8) {
    const __m128i c = _mm_unpackhi_epi8(g0, g1), d = _mm_unpackhi_epi8(g2, g3);
    rows[2] = _mm_unpacklo_epi16(c, d);
    rows[3] = _mm_unpackhi_epi16(c, d);
  }
}

GLIFOZA_TARGET("avx2") GLIFOZA_INLINE __m256i FourRow(const Colours32& c, __m256i four, int j) {
  const __m256i spread = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpreadFours[j]));
  const __m256i set =
      _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(four, spread), c.bits), c.bits);
  return _mm256_blendv_epi8(c.background, c.foreground, set);
}

// One to three cells: the missing ones repeat the first and are not stored.
template <int H>
GLIFOZA_TARGET("avx2")
GLIFOZA_INLINE void DrawFewAvx2(const Colours32& colours, const CellRun& run,
                                const std::uint8_t* codes, int count, std::uint8_t* cell) {
  const std::uint8_t four[4] = {codes[0], codes[count > 1], codes[2 * (count > 2)], codes[0]};
  __m128i rows[4];
  TransposeFour<H>(run.glyphRows, four, rows);
  std::uint8_t* line = cell;
  for (int r = 0; r < H; ++r, line += run.pitch) {
    const __m256i pixels = FourRow(colours, _mm256_broadcastsi128_si256(rows[r / 4]), r % 4);
    const __m128i low = _mm256_castsi256_si128(pixels);
    if (count == 1) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(line), low);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line), low);
      if (count == 3)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(line + 16),
                         _mm256_extracti128_si256(pixels, 1));
    }
  }
}

template <int H>
GLIFOZA_TARGET("avx2")
GLIFOZA_INLINE void DrawFourAvx2(const Colours32& colours, const CellRun& run,
                                 const std::uint8_t* codes, std::uint8_t* cell) {
  __m128i rows[4];
  TransposeFour<H>(run.glyphRows, codes, rows);
  std::uint8_t* line = cell;
#pragma GCC unroll 16
  for (int r = 0; r < H; ++r, line += run.pitch)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line),
                        FourRow(colours, _mm256_broadcastsi128_si256(rows[r / 4]), r % 4));
}

// Stores that straddle two cache lines cost about twice as much, and a framebuffer line need
// not start on one: the first cells are drawn in smaller pieces until the pixels are 32-byte
// aligned, and then 64-byte aligned, where eight cells at a time fill whole lines.
template <int H>
GLIFOZA_TARGET("avx2")
void DrawAvx2(const CellRun& run) {
  const Colours32 colours = {_mm256_set1_epi64x(kBitMasks),
                             _mm256_set1_epi8(static_cast<char>(run.background)),
                             _mm256_set1_epi8(static_cast<char>(run.foreground))};
  const std::size_t pitch = run.pitch;
  std::uint8_t* cell = run.pixels;
  const std::uint8_t* codes = run.codes;
  int n = run.count;
  const auto misalignment = [&](int boundary) {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(cell) % boundary);
  };

  if (misalignment(8) == 0) {
    const int head = std::min(n, (32 - misalignment(32)) % 32 / 8);
    if (head > 0) {
      DrawFewAvx2<H>(colours, run, codes, head, cell);
      codes += head, cell += 8 * head, n -= head;
    }
    if (n >= 4 && misalignment(64) != 0) {
      DrawFourAvx2<H>(colours, run, codes, cell);
      codes += 4, cell += 32, n -= 4;
    }
  }
  for (; n >= 8; codes += 8, cell += 64, n -= 8) {
    __m128i rows[4], next[4];
    TransposeFour<H>(run.glyphRows, codes, rows);
    TransposeFour<H>(run.glyphRows, codes + 4, next);
    std::uint8_t* line = cell;
#pragma GCC unroll 16
    for (int r = 0; r < H; ++r, line += pitch) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(line),
                          FourRow(colours, _mm256_broadcastsi128_si256(rows[r / 4]), r % 4));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + 32),
                          FourRow(colours, _mm256_broadcastsi128_si256(next[r / 4]), r % 4));
    }
  }
  if (n >= 4) {
    DrawFourAvx2<H>(colours, run, codes, cell);
    codes += 4, cell += 32, n -= 4;
  }
  if (n > 0) DrawFewAvx2<H>(colours, run, codes, n, cell);
}

// Eight cells (a 64-byte cache line) per store. Each 64-bit group of a register holds eight rows
// of one cell's glyph; for each pixel row one bit shuffle picks the row's bits of all eight cells
// into a mask, which picks each pixel's colour. Runs of fewer than eight cells, and the cells
// before the first 64-byte boundary, are written with masked stores.
//
// Loads are what this loop pays for beside its stores: each one issued among a stream of stores
// costs far more than its own work. So the eight codes of a group come in one load, and a long
// run gathers the glyphs of several groups first and then stores pixel line by pixel line, each
// line's pixels one after the other, which the caches take faster than a column of lines.
struct Colours64 {
  __m512i background, foreground;
};

// The eight codes from one load; byte i is codes[i].
GLIFOZA_INLINE std::uint64_t EightCodes(const std::uint8_t* codes) {
  std::uint64_t eight;
  std::memcpy(&eight, codes, 8);
  return eight;
}
// Whether code 255 is among the eight: a byte of all ones is a zero byte of the complement.
GLIFOZA_INLINE bool HoldsCode255(std::uint64_t eight) {
  const std::uint64_t inverted = ~eight;
  return ((inverted - 0x0101010101010101u) & eight & 0x8080808080808080u) != 0;
}
GLIFOZA_INLINE std::uint8_t CodeOf(std::uint64_t eight, int i) {
  return static_cast<std::uint8_t>(eight >> (8 * i));
}

// Glyphs of codes first, first + 2, first + 4 and first + 6 of the eight, one per lane.
template <int H, bool MayBeLast>
GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE __m512i
    EveryOtherGlyph(const std::uint8_t* glyphRows, std::uint64_t eight, int first) {
  // Loaded into names first: some compilers make the lane insert a macro, and a template's
  // comma inside its arguments would split them.
  const __m128i g0 = LoadGlyph<H, MayBeLast>(glyphRows, CodeOf(eight, first));
  const __m128i g2 = LoadGlyph<H, MayBeLast>(glyphRows, CodeOf(eight, first + 2));
  const __m128i g4 = LoadGlyph<H, MayBeLast>(glyphRows, CodeOf(eight, first + 4));
  const __m128i g6 = LoadGlyph<H, MayBeLast>(glyphRows, CodeOf(eight, first + 6));
  __m512i g = _mm512_castsi128_si512(g0);
  g = _mm512_inserti32x4(g, g2, 1);
  g = _mm512_inserti32x4(g, g4, 2);
  return _mm512_inserti32x4(g, g6, 3);
}

// The 8-row glyphs of codes i and i + 1 of the eight side by side.
GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE __m128i TwoGlyphs8(const std::uint8_t* glyphRows, std::uint64_t eight, int i) {
  const __m128i first =
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(glyphRows + CodeOf(eight, i) * 8));
  const auto* second = reinterpret_cast<const double*>(glyphRows + CodeOf(eight, i + 1) * 8);
  return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(first), second));
}

// rows[0]: rows 0-7 of cell c in 64-bit group c; rows[1]: rows 8 to 15.
template <int H, bool MayBeLast = true>
GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE
    void GlyphsOfEight(const std::uint8_t* glyphRows, std::uint64_t eight, __m512i* rows) {
  if constexpr (H == 8) {  // two glyphs to a lane straight from the loads
    __m512i g = _mm512_castsi128_si512(TwoGlyphs8(glyphRows, eight, 0));
    g = _mm512_inserti32x4(g, TwoGlyphs8(glyphRows, eight, 2), 1);
    g = _mm512_inserti32x4(g, TwoGlyphs8(glyphRows, eight, 4), 2);
    rows[0] = _mm512_inserti32x4(g, TwoGlyphs8(glyphRows, eight, 6), 3);
    return;
  }
  const __m512i even = EveryOtherGlyph<H, MayBeLast>(glyphRows, eight, 0);
  const __m512i odd = EveryOtherGlyph<H, MayBeLast>(glyphRows, eight, 1);
  rows[0] = _mm512_unpacklo_epi64(even, odd);
  if constexpr (H > 8) rows[1] = _mm512_unpackhi_epi64(even, odd);
}

// For row r of a 64-bit group: byte 8c + k picks bit 8 (r mod 8) + k of group c.
struct BitPicks {
  alignas(64) std::uint8_t row[8][64];
};
constexpr BitPicks MakeBitPicks() {
  BitPicks t{};
  for (int r = 0; r < 8; ++r)
    for (int lane = 0; lane < 64; ++lane)
      t.row[r][lane] = static_cast<std::uint8_t>(8 * r + lane % 8);
  return t;
}
constexpr BitPicks kBitPicks = MakeBitPicks();

// A pixel value over every pixel of a register.
template <int P>
GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE __m512i Broadcast512(std::uint32_t value) {
  if constexpr (P == 1) return _mm512_set1_epi8(static_cast<char>(value));
  if constexpr (P == 2) return _mm512_set1_epi16(static_cast<short>(value));
  if constexpr (P == 4) return _mm512_set1_epi32(static_cast<int>(value));
}

// One pixel line of eight cells from the mask of its 64 pixels: P stores of 64 bytes, each
// choosing the colour of 64 / P pixels by its part of the mask.
template <int P>
GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE void StoreEightCells(const Colours64& c, __mmask64 set, std::uint8_t* line) {
  if constexpr (P == 1) {
    _mm512_storeu_si512(line, _mm512_mask_blend_epi8(set, c.background, c.foreground));
  } else if constexpr (P == 2) {
    _mm512_storeu_si512(
        line, _mm512_mask_blend_epi16(static_cast<__mmask32>(set), c.background, c.foreground));
    _mm512_storeu_si512(line + 64, _mm512_mask_blend_epi16(static_cast<__mmask32>(set >> 32),
                                                           c.background, c.foreground));
  } else {
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q)
      _mm512_storeu_si512(line + 64 * q,
                          _mm512_mask_blend_epi32(static_cast<__mmask16>(set >> (16 * q)),
                                                  c.background, c.foreground));
  }
}

// The same for the pixels of `keep` alone (bit i: pixel i of the 64), with masked stores.
template <int P>
GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE
    void StoreFewCells(const Colours64& c, __mmask64 set, __mmask64 keep, std::uint8_t* line) {
  if constexpr (P == 1) {
    _mm512_mask_storeu_epi8(line, keep, _mm512_mask_blend_epi8(set, c.background, c.foreground));
  } else if constexpr (P == 2) {
    for (int q = 0; q < 2; ++q) {
      const auto part = static_cast<__mmask32>(keep >> (32 * q));
      if (part == 0) break;
      _mm512_mask_storeu_epi16(line + 64 * q, part,
                               _mm512_mask_blend_epi16(static_cast<__mmask32>(set >> (32 * q)),
                                                       c.background, c.foreground));
    }
  } else {
    for (int q = 0; q < 4; ++q) {
      const auto part = static_cast<__mmask16>(keep >> (16 * q));
      if (part == 0) break;
      _mm512_mask_storeu_epi32(line + 64 * q, part,
                               _mm512_mask_blend_epi32(static_cast<__mmask16>(set >> (16 * q)),
                                                       c.background, c.foreground));
    }
  }
}

GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE __mmask64 EightRowMask(const __m512i* rows, int r) {
  return _mm512_bitshuffle_epi64_mask(rows[r / 8], _mm512_load_si512(kBitPicks.row[r % 8]));
}

template <int H, int P>
GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE
    void DrawEightAvx512(const Colours64& colours, const std::uint8_t* glyphRows, std::size_t pitch,
                         const std::uint8_t* codes, std::uint8_t* cell) {
  __m512i rows[2];
  GlyphsOfEight<H>(glyphRows, EightCodes(codes), rows);
  std::uint8_t* line = cell;
#pragma GCC unroll 16
  for (int r = 0; r < H; ++r, line += pitch)
    StoreEightCells<P>(colours, EightRowMask(rows, r), line);
}

// Groups of eight cells gathered together, then drawn line by line: as many as stay in registers
// beside the bit picks and the colours (two registers a group for the taller cells, one for 8x8;
// the 8x8 form gathers fewer, as its store phase is too short to hide a longer gathering).
template <int H>
inline constexpr int kGroupsAtOnce = H == 8 ? 5 : 10;

// Whether the groups may be gathered without the last glyph's test: always for the heights whose
// loads stay inside their glyph.
template <int H>
GLIFOZA_INLINE bool GroupsLeaveTheTable(const std::uint8_t* codes) {
  if constexpr (H == 8 || H == 16) {
    return false;
  } else {
    bool last = false;
    for (int g = 0; g < kGroupsAtOnce<H>; ++g) last |= HoldsCode255(EightCodes(codes + 8 * g));
    return last;
  }
}

template <int H, int P>
GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE
    void DrawGroupsAvx512(const Colours64& colours, const std::uint8_t* glyphRows,
                          std::size_t pitch, const std::uint8_t* codes, std::uint8_t* cell) {
  constexpr int K = kGroupsAtOnce<H>;
  __m512i rows[K][2];
#pragma GCC unroll 10
  for (int g = 0; g < K; ++g)
    GlyphsOfEight<H, false>(glyphRows, EightCodes(codes + 8 * g), rows[g]);
  std::uint8_t* line = cell;
#pragma GCC unroll 16
  for (int r = 0; r < H; ++r, line += pitch) {
    const __m512i picks = _mm512_load_si512(kBitPicks.row[r % 8]);
#pragma GCC unroll 10
    for (int g = 0; g < K; ++g)
      StoreEightCells<P>(colours, _mm512_bitshuffle_epi64_mask(rows[g][r / 8], picks),
                         line + 64 * P * g);
  }
}

// One to seven cells: the missing ones repeat the first and are masked off.
template <int H, int P>
GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE
    void DrawFewAvx512(const Colours64& colours, const std::uint8_t* glyphRows, std::size_t pitch,
                       const std::uint8_t* codes, int count, std::uint8_t* cell) {
  std::uint8_t eight[8];
  for (int i = 0; i < 8; ++i) eight[i] = codes[i < count ? i : 0];
  __m512i rows[2];
  GlyphsOfEight<H>(glyphRows, EightCodes(eight), rows);
  const __mmask64 keep = (__mmask64{1} << (8 * count)) - 1;
  std::uint8_t* line = cell;
  for (int r = 0; r < H; ++r, line += pitch)
    StoreFewCells<P>(colours, EightRowMask(rows, r), keep, line);
}

// A cell is 8 * P bytes wide: the cells before the first 64-byte boundary (where a line's first
// cell lies on a multiple of its width) are drawn on their own, so that no store of the long
// stretch straddles two cache lines.
template <int H, int P>
GLIFOZA_TARGET(GLIFOZA_AVX512)
void DrawAvx512(const CellRun& run) {
  const Colours64 colours = {Broadcast512<P>(run.background), Broadcast512<P>(run.foreground)};
  // Copies: the stores may alias anything, so fields read through `run` would be read again.
  const std::uint8_t* const glyphs = run.glyphRows;
  const std::size_t pitch = run.pitch;
  const int count = run.count, rowCount = run.rows;
  std::uint8_t* rowCells = run.pixels;
  const std::uint8_t* rowCodes = run.codes;
  constexpr int kCellBytes = 8 * P;
  for (int row = 0; row < rowCount; ++row, rowCells += H * pitch, rowCodes += count) {
    std::uint8_t* cell = rowCells;
    const std::uint8_t* codes = rowCodes;
    int n = count;
    const auto misalignment = reinterpret_cast<std::uintptr_t>(cell) % 64;
    if (misalignment % kCellBytes == 0) {
      const int head = std::min(n, static_cast<int>((64 - misalignment) % 64 / kCellBytes));
      if (head > 0) {
        DrawFewAvx512<H, P>(colours, glyphs, pitch, codes, head, cell);
        codes += head, cell += kCellBytes * head, n -= head;
      }
    }
    constexpr int kCells = 8 * kGroupsAtOnce<H>;
    for (; n >= kCells; codes += kCells, cell += kCellBytes * kCells, n -= kCells) {
      if (!GroupsLeaveTheTable<H>(codes)) {
        DrawGroupsAvx512<H, P>(colours, glyphs, pitch, codes, cell);
        continue;
      }
      for (int g = 0; g < kCells; g += 8)
        DrawEightAvx512<H, P>(colours, glyphs, pitch, codes + g, cell + kCellBytes * g);
    }
    for (; n >= 8; codes += 8, cell += 8 * kCellBytes, n -= 8)
      DrawEightAvx512<H, P>(colours, glyphs, pitch, codes, cell);
    if (n > 0) DrawFewAvx512<H, P>(colours, glyphs, pitch, codes, n, cell);
  }
}

// ---- Pixels of two or four bytes on the narrower vector paths ----
// Each pixel's P bytes all hold its bit (bit k of the row byte for pixel k): a register of the row
// byte in every byte, masked by them and compared with them, is all ones in every pixel to be
// drawn in the foreground. Byte b of the table belongs to pixel b / P.
struct WideBitTables {
  alignas(32) std::uint8_t two[32];   // two-byte pixels, 0-7 twice (two cells of 16 bytes)
  alignas(32) std::uint8_t four[32];  // four-byte pixels 0-7
};
constexpr WideBitTables MakeWideBits() {
  WideBitTables t{};
  for (int b = 0; b < 32; ++b) {
    t.two[b] = static_cast<std::uint8_t>(1 << (b % 16 / 2));
    t.four[b] = static_cast<std::uint8_t>(1 << (b / 4));
  }
  return t;
}
constexpr WideBitTables kWideBits = MakeWideBits();

template <int P>
GLIFOZA_TARGET("ssse3")
GLIFOZA_INLINE __m128i Broadcast128(std::uint32_t value) {
  if constexpr (P == 2) return _mm_set1_epi16(static_cast<short>(value));
  if constexpr (P == 4) return _mm_set1_epi32(static_cast<int>(value));
}

GLIFOZA_TARGET("ssse3")
GLIFOZA_INLINE __m128i ChooseWide(__m128i spread, __m128i bits, __m128i background,
                                  __m128i change) {
  const __m128i set = _mm_cmpeq_epi8(_mm_and_si128(spread, bits), bits);
  return _mm_xor_si128(background, _mm_and_si128(set, change));
}

// Two-byte pixels: one row of a cell in one 16-byte store; four-byte pixels: in two.
template <int H, int P>
GLIFOZA_TARGET("ssse3")
void DrawWideSsse3(const CellRun& run) {
  const __m128i background = Broadcast128<P>(run.background);
  const __m128i change = Broadcast128<P>(run.foreground ^ run.background);
  const __m128i bits0 =
      _mm_load_si128(reinterpret_cast<const __m128i*>(P == 2 ? kWideBits.two : kWideBits.four));
  const __m128i bits1 = _mm_load_si128(reinterpret_cast<const __m128i*>(kWideBits.four + 16));
  const std::uint8_t* const glyphs = run.glyphRows;
  const std::uint8_t* const codes = run.codes;
  const std::size_t pitch = run.pitch;
  const int n = run.count;
  std::uint8_t* cell = run.pixels;
  for (int i = 0; i < n; ++i, cell += 8 * P) {
    const __m128i glyph = LoadGlyph<H>(glyphs, codes[i]);
    std::uint8_t* line = cell;
#pragma GCC unroll 16
    for (int r = 0; r < H; ++r, line += pitch) {
      const __m128i spread = _mm_shuffle_epi8(glyph, _mm_set1_epi8(static_cast<char>(r)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line),
                       ChooseWide(spread, bits0, background, change));
      if constexpr (P == 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 16),
                         ChooseWide(spread, bits1, background, change));
    }
  }
}

template <int P>
GLIFOZA_TARGET("avx2")
GLIFOZA_INLINE __m256i Broadcast256(std::uint32_t value) {
  if constexpr (P == 2) return _mm256_set1_epi16(static_cast<short>(value));
  if constexpr (P == 4) return _mm256_set1_epi32(static_cast<int>(value));
}

// Row r of the glyph bytes in every byte of each half, against each pixel's bit.
GLIFOZA_TARGET("avx2") GLIFOZA_INLINE __m256i ChooseWide(const Colours32& c, __m256i glyph, int r) {
  const __m256i spread = _mm256_shuffle_epi8(glyph, _mm256_set1_epi8(static_cast<char>(r)));
  const __m256i set = _mm256_cmpeq_epi8(_mm256_and_si256(spread, c.bits), c.bits);
  return _mm256_blendv_epi8(c.background, c.foreground, set);
}

// 32 bytes a store: one row of a cell of four-byte pixels, or of two cells of two-byte pixels
// (the second cell's glyph in the high half, where the in-half byte shuffle finds it).
template <int H, int P>
GLIFOZA_TARGET("avx2")
void DrawWideAvx2(const CellRun& run) {
  const __m256i background = Broadcast256<P>(run.background);
  const __m256i foreground = Broadcast256<P>(run.foreground);
  const __m256i bits =
      _mm256_load_si256(reinterpret_cast<const __m256i*>(P == 2 ? kWideBits.two : kWideBits.four));
  const Colours32 colours = {bits, background, foreground};
  const std::uint8_t* const glyphs = run.glyphRows;
  const std::uint8_t* const codes = run.codes;
  const std::size_t pitch = run.pitch;
  const int n = run.count;
  std::uint8_t* cell = run.pixels;
  constexpr int kPerStore = P == 2 ? 2 : 1;
  int i = 0;
  for (; i + kPerStore <= n; i += kPerStore, cell += 32) {
    __m256i glyph;
    if constexpr (P == 2)
      glyph = _mm256_inserti128_si256(_mm256_castsi128_si256(LoadGlyph<H>(glyphs, codes[i])),
                                      LoadGlyph<H>(glyphs, codes[i + 1]), 1);
    else
      glyph = _mm256_broadcastsi128_si256(LoadGlyph<H>(glyphs, codes[i]));
    std::uint8_t* line = cell;
#pragma GCC unroll 16
    for (int r = 0; r < H; ++r, line += pitch)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(line), ChooseWide(colours, glyph, r));
  }
  if (i < n) {  // a last cell of two-byte pixels: the low half
    const __m256i glyph = _mm256_broadcastsi128_si256(LoadGlyph<H>(glyphs, codes[i]));
    std::uint8_t* line = cell;
    for (int r = 0; r < H; ++r, line += pitch)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line),
                       _mm256_castsi256_si128(ChooseWide(colours, glyph, r)));
  }
}

#endif

// A lone cell's forms. The plain one: each row's 8 pixels looked up expanded, one 8-byte store.
template <int H>
void DrawLoneScalar(std::uint8_t* cell, std::size_t pitch, const std::uint8_t* glyph,
                    const std::uint64_t* expanded, std::uint8_t, std::uint8_t) {
#pragma GCC unroll 16
  for (int r = 0; r < H; ++r) std::memcpy(cell + r * pitch, &expanded[glyph[r]], 8);
}

#if GLIFOZA_X86_VECTORS

// Up to 8 rows of a register, row r in bytes 8r to 8r + 7, each to its own line.
template <int Rows>
GLIFOZA_TARGET(GLIFOZA_AVX512)
GLIFOZA_INLINE void StoreLoneRows(__m512i rows, std::uint8_t* at, std::size_t pitch) {
  const __m128i lanes[4] = {_mm512_castsi512_si128(rows), _mm512_extracti32x4_epi32(rows, 1),
                            _mm512_extracti32x4_epi32(rows, 2), _mm512_extracti32x4_epi32(rows, 3)};
#pragma GCC unroll 8
  for (int r = 0; r < Rows; ++r) {
    if (r % 2 == 0)
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at + r * pitch), lanes[r / 2]);
    else
      _mm_storeh_pd(reinterpret_cast<double*>(at + r * pitch), _mm_castsi128_pd(lanes[r / 2]));
  }
}

// With bit 0 the leftmost pixel, 8 row bytes read as one number are already the mask of their
// 64 pixels: bit 8r + k is pixel k of row r. One blend of the two colours gives 8 rows.
template <int H>
GLIFOZA_TARGET(GLIFOZA_AVX512)
void DrawLoneAvx512(std::uint8_t* cell, std::size_t pitch, const std::uint8_t* glyph,
                    const std::uint64_t*, std::uint8_t foreground, std::uint8_t background) {
  const __m512i bg = _mm512_set1_epi8(static_cast<char>(background));
  const __m512i fg = _mm512_set1_epi8(static_cast<char>(foreground));
  std::uint64_t top;
  std::memcpy(&top, glyph, 8);
  StoreLoneRows<8>(_mm512_mask_blend_epi8(_cvtu64_mask64(top), bg, fg), cell, pitch);
  if constexpr (H > 8) {
    // Rows 8 to H - 1 from the last 8 bytes of the glyph, so nothing past it is read.
    std::uint64_t bottom;
    std::memcpy(&bottom, glyph + H - 8, 8);
    bottom >>= 8 * (16 - H);
    StoreLoneRows<H - 8>(_mm512_mask_blend_epi8(_cvtu64_mask64(bottom), bg, fg), cell + 8 * pitch,
                         pitch);
  }
}

#endif

using DrawForm = void (*)(const CellRun&);

// One row per path, in the order of PixelPath; one column per cell height, in the order of
// GlyphCellHeights.
using HeightForms = std::array<DrawForm, GlyphCellHeightCount>;
template <template <int> class Form>
constexpr HeightForms Heights() {
  static_assert(GlyphCellHeightCount == 3);
  return {Form<GlyphCellHeights[0]>::Draw, Form<GlyphCellHeights[1]>::Draw,
          Form<GlyphCellHeights[2]>::Draw};
}
// The forms that draw one row, row after row.
template <void (*Form)(const CellRun&)>
void EachRow(const CellRun& run) {
  CellRun row = run;
  const std::size_t down = run.pitch * static_cast<std::size_t>(run.height);
  for (int r = 0; r < run.rows; ++r, row.pixels += down, row.codes += run.count) Form(row);
}

template <int H>
struct Scalar {
  static constexpr DrawForm Draw = EachRow<DrawScalar<H>>;
};
// The forms of the wider pixels, P bytes each.
template <int P>
struct WideScalar {
  template <int H>
  struct Of {
    static constexpr DrawForm Draw = EachRow<DrawWideScalar<H, P>>;
  };
};
#if GLIFOZA_X86_VECTORS
template <int H>
struct Ssse3 {
  static constexpr DrawForm Draw = EachRow<DrawSsse3<H>>;
};
template <int H>
struct Avx2 {
  static constexpr DrawForm Draw = EachRow<DrawAvx2<H>>;
};
template <int H>
struct Avx512 {
  static constexpr DrawForm Draw = DrawAvx512<H, 1>;
};
template <int P>
struct WideSsse3 {
  template <int H>
  struct Of {
    static constexpr DrawForm Draw = EachRow<DrawWideSsse3<H, P>>;
  };
};
template <int P>
struct WideAvx2 {
  template <int H>
  struct Of {
    static constexpr DrawForm Draw = EachRow<DrawWideAvx2<H, P>>;
  };
};
template <int P>
struct WideAvx512 {
  template <int H>
  struct Of {
    static constexpr DrawForm Draw = DrawAvx512<H, P>;
  };
};
// One row per path; in each, the forms of one-, two- and four-byte pixels.
constexpr HeightForms kForms[][3] = {
    {Heights<Scalar>(), Heights<WideScalar<2>::Of>(), Heights<WideScalar<4>::Of>()},
    {Heights<Ssse3>(), Heights<WideSsse3<2>::Of>(), Heights<WideSsse3<4>::Of>()},
    {Heights<Avx2>(), Heights<WideAvx2<2>::Of>(), Heights<WideAvx2<4>::Of>()},
    {Heights<Avx512>(), Heights<WideAvx512<2>::Of>(), Heights<WideAvx512<4>::Of>()}};
#else
constexpr HeightForms kForms[][3] = {
    {Heights<Scalar>(), Heights<WideScalar<2>::Of>(), Heights<WideScalar<4>::Of>()}};
#endif
// The column of kForms for each pixel size, -1 for a size no screen has.
constexpr int kPixelSizeColumn[] = {-1, 0, 1, -1, 2};

// nullptr for a height that no glyph table has (its glyphs would be read past their table) and
// for pixels of another size.
DrawForm FormFor(PixelPath path, int height, int bytesPerPixel) {
  const int h = GlyphCellHeightIndex(height);
  if (h < 0) return nullptr;
  const int column =
      bytesPerPixel >= 0 && bytesPerPixel < static_cast<int>(std::size(kPixelSizeColumn))
          ? kPixelSizeColumn[bytesPerPixel]
          : -1;
  if (column < 0) return nullptr;
  const auto p = static_cast<std::size_t>(path);
  return kForms[p < std::size(kForms) ? p : 0][column][h];
}

void Draw(DrawForm form, const CellRun& run) {
  if (form) form(run);
}

}  // namespace

#if GLIFOZA_X86_VECTORS
const LoneCellForm LoneCellForms[std::size(AllPixelPaths)][3] = {
    {DrawLoneScalar<8>, DrawLoneScalar<14>, DrawLoneScalar<16>},
    {DrawLoneScalar<8>, DrawLoneScalar<14>, DrawLoneScalar<16>},
    {DrawLoneScalar<8>, DrawLoneScalar<14>, DrawLoneScalar<16>},
    {DrawLoneAvx512<8>, DrawLoneAvx512<14>, DrawLoneAvx512<16>},
};
#else
const LoneCellForm LoneCellForms[std::size(AllPixelPaths)][3] = {
    {DrawLoneScalar<8>, DrawLoneScalar<14>, DrawLoneScalar<16>},
    {DrawLoneScalar<8>, DrawLoneScalar<14>, DrawLoneScalar<16>},
    {DrawLoneScalar<8>, DrawLoneScalar<14>, DrawLoneScalar<16>},
    {DrawLoneScalar<8>, DrawLoneScalar<14>, DrawLoneScalar<16>},
};
#endif
static_assert(std::size(GlyphCellHeights) == 3 && GlyphCellHeights[0] == 8 &&
              GlyphCellHeights[1] == 14 && GlyphCellHeights[2] == 16);

void ExpandRowBytes(std::uint8_t foreground, std::uint8_t background, std::uint64_t* expanded) {
  for (int g = 0; g < 256; ++g) {
    std::uint8_t pixels[8];
    for (int k = 0; k < 8; ++k) pixels[k] = (g >> k) & 1 ? foreground : background;
    std::memcpy(&expanded[g], pixels, 8);
  }
}

void DrawCellRun(const CellRun& run) {
  // A lone cell of one-byte pixels is cheapest as 8-pixel rows looked up: a vector form's set-up
  // would not pay. The wider pixels have no such rows.
  const bool lookUp = run.count == 1 && run.bytesPerPixel == 1;
  Draw(FormFor(lookUp ? PixelPath::Scalar : ActivePixelPath(), run.height, run.bytesPerPixel), run);
}

void DrawCellRunWith(PixelPath path, const CellRun& run) {
  Draw(FormFor(path, run.height, run.bytesPerPixel), run);
}

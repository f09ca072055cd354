// Which form of the pixel loops runs: the plain one, or the 16-byte (SSSE3), 32-byte (AVX2) or
// 64-byte (AVX-512 with its byte permutes and bit shuffles) vector forms where the processor has
// them. The choice is made once, at the first use, from the processor's features; the environment
// variable GLIFOZA_SIMD (scalar, ssse3, avx2 or avx512) narrows it, so tests can run each fallback
// on any machine.
#pragma once

#if defined(GLIFOZA_EMULATED_VECTORS)
// A test build that runs every vector form on any processor: GLIFOZA_EMULATED_VECTORS names a
// header giving the intrinsics as portable code, no function asks for processor features, and
// every path is reported as supported.
#define GLIFOZA_X86_VECTORS 1
#define GLIFOZA_TARGET(features)
#define GLIFOZA_INLINE inline
#define GLIFOZA_AVX512 ""
#elif defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define GLIFOZA_X86_VECTORS 1
#define GLIFOZA_TARGET(features) __attribute__((target(features)))
// Helpers shared by the vector forms are always inlined, so each is compiled with its caller's
// features.
#define GLIFOZA_INLINE __attribute__((always_inline)) inline
// The features of the AVX-512 path.
#define GLIFOZA_AVX512 "avx512f,avx512bw,avx512vl,avx512vbmi,avx512bitalg"
#else
#define GLIFOZA_X86_VECTORS 0
#endif

// In order of preference, the best last.
enum class PixelPath { Scalar, Ssse3, Avx2, Avx512 };
inline constexpr PixelPath AllPixelPaths[] = {PixelPath::Scalar, PixelPath::Ssse3, PixelPath::Avx2,
                                              PixelPath::Avx512};

// Whether this processor (and this build) can run the path; Scalar always.
bool PixelPathSupported(PixelPath path);
// The path the drawing and conversion use now.
PixelPath ActivePixelPath();
// Uses the path from now on; a path the processor lacks is refused (false, nothing changes).
bool UsePixelPath(PixelPath path);
// The best path allowed by the processor and GLIFOZA_SIMD, as chosen at start.
PixelPath DefaultPixelPath();
// "scalar", "ssse3", "avx2" or "avx512".
const char* PixelPathName(PixelPath path);

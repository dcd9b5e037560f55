// SSE2's primitives for the vector kernels: sixteen bytes a vector, and the one load of two 64-bit
// halves that the floors' and sampling's lookups share. Primitives alone; which stages a kernel
// runs and how is its own file's (find_substring_sse2.cpp, find_substring_avx2.cpp). Internal
// linkage, so each kernel that includes it keeps its own copy, built with its own instructions.
#ifndef QZSETUP_VECTOR_SSE2_H
#define QZSETUP_VECTOR_SSE2_H

#include <emmintrin.h>
#include <stdint.h>

namespace {

// The eight bytes at low in the low half, the eight at high in the high half: one load each.
inline __m128i LoadHalves(const void *low, const void *high)
{
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(low))),
                                         reinterpret_cast<const double *>(high)));
}

// Sixteen bytes a vector: Load (unaligned), Splat (a byte in every lane), Equal (0xFF in each lane
// where two vectors agree), And, Or, and Bits (bit i set where lane i is 0xFF).
struct Sse2Vector {
    typedef __m128i Vector;
    static const int VECTOR_BYTES = 16;
    static const uint32_t ALL_BITS = 0xFFFF;
    static Vector Load(const unsigned char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }
    static Vector Splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static Vector Equal(Vector a, Vector b) { return _mm_cmpeq_epi8(a, b); }
    static Vector And(Vector a, Vector b) { return _mm_and_si128(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
    static uint32_t Bits(Vector v) { return static_cast<uint32_t>(_mm_movemask_epi8(v)); }
};

} // namespace

#endif

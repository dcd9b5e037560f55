// AVX2's primitives for the AVX2 kernel: thirty-two bytes a vector, and a vector joined from two
// halves of sixteen. Primitives alone, as in vector_sse2.h, whose load of two 64-bit halves the
// joined halves take; only files built with AVX2 include it (cmake/cpu_floor.cmake).
#ifndef QZSETUP_VECTOR_AVX2_H
#define QZSETUP_VECTOR_AVX2_H

#include <immintrin.h>
#include <stdint.h>

#include "vector_sse2.h"

namespace {

// low in the low sixteen bytes, high in the high sixteen.
inline __m256i JoinHalves(__m128i low, __m128i high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Thirty-two bytes a vector, the same primitives as Sse2Vector.
struct Avx2Vector {
    typedef __m256i Vector;
    static const int VECTOR_BYTES = 32;
    static const uint32_t ALL_BITS = 0xFFFFFFFFu;
    static Vector Load(const unsigned char *at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)); }
    static Vector Splat(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static Vector Equal(Vector a, Vector b) { return _mm256_cmpeq_epi8(a, b); }
    static Vector And(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
    static uint32_t Bits(Vector v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
};

} // namespace

#endif

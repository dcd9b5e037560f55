// The AVX2 search kernel (cmake/cpu_floor.cmake builds it with AVX2); it runs only where
// BestSearchLevel() allows it. The stages are those of adaptive_search.h over thirty-two starts a
// compare; every helper has internal linkage, so none can stand in for a function of the same name
// built for the i686 floor or for SSE2.
#include <immintrin.h>

#include "adaptive_search.h"

namespace {

struct Avx2Lanes {
    typedef __m256i Vector;
    static const int WIDTH = 32;
    static const int BLOCK = 64; // starts tested before any survivor is looked for
    static const uint32_t ALL_BITS = 0xFFFFFFFFu;
    static Vector Load(const unsigned char *at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)); }
    static Vector Splat(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static Vector Equal(Vector a, Vector b) { return _mm256_cmpeq_epi8(a, b); }
    static Vector And(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
    static uint32_t Bits(Vector v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
};

} // namespace

int SearchAvx2(const unsigned char *text, int length, SearchPlan &plan)
{
    return AdaptiveSearch<Avx2Lanes>(text, length, plan);
}

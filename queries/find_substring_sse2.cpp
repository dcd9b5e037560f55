// The SSE2 search kernel (cmake/cpu_floor.cmake builds it, alone with find_substring_avx2.cpp, with
// vector instructions); it runs only where BestSearchLevel() allows it. The stages are those of
// adaptive_search.h over sixteen starts a compare; every helper has internal linkage, so none can
// stand in for a function of the same name built for the i686 floor.
#include <emmintrin.h>

#include "adaptive_search.h"

namespace {

struct Sse2Lanes {
    typedef __m128i Vector;
    static const int VECTOR_BYTES = 16;
    static const int BLOCK_BYTES = 64; // starts tested before any survivor is looked for
    static const uint32_t ALL_BITS = 0xFFFF;
    static Vector Load(const unsigned char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }
    static Vector Splat(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static Vector Equal(Vector a, Vector b) { return _mm_cmpeq_epi8(a, b); }
    static Vector And(Vector a, Vector b) { return _mm_and_si128(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
    static uint32_t Bits(Vector v) { return static_cast<uint32_t>(_mm_movemask_epi8(v)); }
    static int NextSpread(const unsigned char *text, int s, int stop, int step)
    {
        return NextSpreadScalar(text, s, stop, step);
    }
};

} // namespace

int SearchSse2(const unsigned char *text, int length, SearchPlan &plan)
{
    return AdaptiveSearch<Sse2Lanes>(text, length, plan);
}

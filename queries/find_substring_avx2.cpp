// The AVX2 search kernel (cmake/cpu_floor.cmake builds it with AVX2); it runs only where
// BestSearchLevel() allows it. The stages are those of adaptive_search.h over thirty-two starts a
// compare; its 32-bit code keeps 64-bit words as the SSE2 kernel does (find_substring_sse2.h).
// Every helper has internal linkage, so none can stand in for a function of the same name built
// for the i686 floor or for SSE2.
#include <immintrin.h>

#include "find_substring_sse2.h"
#include "striped_shift_or_avx2.h"

namespace {

// SpreadSampleTest on four samples a compare, one to a 64-bit lane: the first from s on, up to
// stop, that passes, or one past stop. Out of line, so that its few values keep to registers.
__attribute__((noinline)) int NextSpreadQuad(const unsigned char *text, int s, int stop, int step)
{
    const __m256i spaces = _mm256_set1_epi8(' ');
    const __m256i odd = _mm256_set1_epi64x(static_cast<long long>(0xFF00FF00FF00FF00ull));
    const __m256i even = _mm256_set1_epi64x(0x00FF00FF00FF00FFll);
    for (; s + 3 * step <= stop; s += 4 * step) {
        const unsigned char *at = text + s;
        const __m128i low = _mm_castpd_si128(_mm_loadh_pd(
            _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(at))), reinterpret_cast<const double *>(at + step)));
        const __m128i high = _mm_castpd_si128(
            _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(at + 2 * step))),
                         reinterpret_cast<const double *>(at + 3 * step)));
        const __m256i isSpace = _mm256_cmpeq_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), spaces);
        const __m256i passes = _mm256_or_si256(_mm256_cmpeq_epi64(_mm256_and_si256(isSpace, odd), odd),
                                               _mm256_cmpeq_epi64(_mm256_and_si256(isSpace, even), even));
        if (!_mm256_testz_si256(passes, passes))
            return s + step * LowestBit(static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(passes))));
    }
    return NextSpreadScalar(text, s, stop, step);
}

// The primitives of adaptive_search.h over thirty-two bytes a vector, and the SSE2 kernel's for
// 64-bit words.
struct Avx2Lanes : Sse2Words {
    typedef __m256i Vector;
    static const int VECTOR_BYTES = 32;
    static const int BLOCK_BYTES = 64; // starts tested before any survivor is looked for
    static const uint32_t ALL_BITS = 0xFFFFFFFFu;
    static const bool COMPARES_LONE = true;
    static Vector Load(const unsigned char *at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)); }
    static Vector Splat(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static Vector Equal(Vector a, Vector b) { return _mm256_cmpeq_epi8(a, b); }
    static Vector And(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
    static uint32_t Bits(Vector v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }
    static int NextSpread(const unsigned char *text, int s, int stop, int step)
    {
        return NextSpreadQuad(text, s, stop, step);
    }
    // Whether the floor takes four bytes a lookup for this pattern (its table built here, if not yet).
    static bool QuickFloor(SearchPlan &plan) { return ReadyStripedSteps(plan); }
    // The floor, four stripes at once; the 64-bit words' shift-or takes what the stripes leave.
    static int ShiftOr(const unsigned char *text, int start, int length, SearchPlan &plan)
    {
        return StripedShiftOr(text, start, length, plan, ShiftOrSse2);
    }
};

} // namespace

int SearchAvx2(const unsigned char *text, int length, SearchPlan &plan)
{
    const int found = AdaptiveSearch<Avx2Lanes>(text, length, plan);
    // The compiler clears the registers' upper halves before the returns and calls it sees, not
    // before a jump into a function without vectors, which then returns with them in use. Cleared
    // here, where the kernel hands back to code without VEX instructions (the host's too, which
    // would pay for them on many processors), whatever path the search took.
    _mm256_zeroupper();
    return found;
}

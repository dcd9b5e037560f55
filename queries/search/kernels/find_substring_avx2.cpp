// The AVX2 search kernel (cmake/cpu_floor.cmake builds it with AVX2); it runs only where
// BestSearchLevel() allows it. The stages are those of the chain (stage_chain.h) over thirty-two
// starts a compare, from AVX2's primitives (vector_avx2.h); its 32-bit code keeps 64-bit words in
// SSE2 registers, as the SSE2 kernel's does (words_sse2.h); this file holds the kernel's own
// choices. Every helper has internal linkage, so none can stand in for a function of the same name
// built for the i686 floor or for SSE2.
#include <immintrin.h>

#include "../primitives/vector_avx2.h"
#include "../stages/stage_chain.h"
#include "../stages/striped_shift_or_avx2.h"
#include "../stages/words_sse2.h"
#include "search_kernels.h"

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
        const __m128i low = LoadHalves(at, at + step);
        const __m128i high = LoadHalves(at + 2 * step, at + 3 * step);
        const __m256i isSpace = _mm256_cmpeq_epi8(JoinHalves(low, high), spaces);
        const __m256i passes = _mm256_or_si256(_mm256_cmpeq_epi64(_mm256_and_si256(isSpace, odd), odd),
                                               _mm256_cmpeq_epi64(_mm256_and_si256(isSpace, even), even));
        if (!_mm256_testz_si256(passes, passes))
            return s + step * LowestBit(static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(passes))));
    }
    return NextSpreadScalar(text, s, stop, step);
}

// The AVX2 kernel: its primitives, and how it runs the stages.
struct Avx2Lanes : Avx2Vector {
    static const bool VECTOR = true;
    static const int BLOCK_BYTES = 64; // starts tested before any survivor is looked for
    static const bool COMPARES_LONE = true;
    static int NextSpread(const unsigned char *text, int s, int stop, int step)
    {
        return NextSpreadQuad(text, s, stop, step);
    }
    // The floor, four stripes at once; the 64-bit words' shift-or takes what the stripes leave.
    typedef StripedFloor<ShiftOrInSse2> Floor;
    typedef RecentBits<sizeof(void *)> Recent;
};

} // namespace

int SearchAvx2(const unsigned char *text, int length, ChunkSearch &search)
{
    const int found = SearchChain::Run<Avx2Lanes>(text, length, search);
    // The compiler clears the registers' upper halves before the returns and calls it sees, not
    // before a jump into a function without vectors, which then returns with them in use. Cleared
    // here, where the kernel hands back to code without VEX instructions (the host's too, which
    // would pay for them on many processors), whatever path the search took.
    _mm256_zeroupper();
    return found;
}

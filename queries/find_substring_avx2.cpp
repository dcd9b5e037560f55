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
    // Eight samples two gathers, each sample's eight bytes tested as SpreadSampleTest tests them;
    // those that pass are given out in turn before the next gathers. The last few, one at a time.
    struct SpreadSampler {
        __m128i offsets;
        int step;
        int base;       // the first sample of the last gathers
        int resume;     // the first sample after them
        uint32_t given; // the samples of the last gathers that passed and are yet to be given

        explicit SpreadSampler(int sampleStep)
            : offsets(_mm_mullo_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(sampleStep))), step(sampleStep),
              base(0), resume(0), given(0)
        {
        }
        static uint32_t Passing(const unsigned char *at, __m128i offsets)
        {
            const __m256i spaces = _mm256_set1_epi8(0x20);
            const __m256i even = _mm256_set1_epi16(static_cast<short>(0xFF00));
            const __m256i odd = _mm256_set1_epi16(0x00FF);
            const __m256i zero = _mm256_setzero_si256();
            const __m256i words = _mm256_xor_si256(
                _mm256_i32gather_epi64(reinterpret_cast<const long long *>(at), offsets, 1), spaces);
            const __m256i pass = _mm256_or_si256(_mm256_cmpeq_epi64(_mm256_and_si256(words, even), zero),
                                                 _mm256_cmpeq_epi64(_mm256_and_si256(words, odd), zero));
            return static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(pass)));
        }
        int Next(const unsigned char *text, int s, int stop)
        {
            if (given != 0) {
                const int k = LowestBit(given);
                given &= given - 1;
                return base + k * step;
            }
            s = s > resume ? s : resume;
            for (; s + 7 * step <= stop; s += 8 * step) {
                const uint32_t bits = Passing(text + s, offsets) | Passing(text + s + 4 * step, offsets) << 4;
                if (bits != 0) {
                    base = s;
                    resume = s + 8 * step;
                    given = bits & (bits - 1);
                    return s + LowestBit(bits) * step;
                }
            }
            resume = s;
            return NextSample(SpreadSampleTest(), text, s, stop, step);
        }
    };
};

} // namespace

int SearchAvx2(const unsigned char *text, int length, SearchPlan &plan)
{
    return AdaptiveSearch<Avx2Lanes>(text, length, plan);
}

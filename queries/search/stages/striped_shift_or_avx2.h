// Shift-or over four stripes of the bytes at once, one to each 64-bit lane of an AVX2 register: the
// AVX2 kernel's floor (StripedFloor), included by find_substring_avx2.cpp alone. Its steps take two
// bytes at a time per stripe from a table of byte pairs; a table over every pair of byte values
// would hold 64 K entries and leave the cache on random bytes, so each byte is first turned into
// its code (SearchPlan::codes: its place among the pattern's byte values, 0 for any other) and the
// table holds the pairs of codes alone, at most SEARCH_CODES_MOST squared entries. Where the
// pattern has at most six byte values, every run of four codes has room in the table too, and a
// step takes one lookup a stripe rather than two. No step of three bytes a lookup: the loop is
// bound by its instructions more than by its loads (docs/tuning.md): make microbench
// WORKLOAD=near-copies-2 LENGTH=19 SEED=92.
//
//   split the starts into four stripes, each read from the pattern's length less one byte before
//     its first end, so that each finds every occurrence ending in it
//   per 32 bytes of each stripe: codes by pshufb, one per high nibble the pattern has; then the
//     table indices, code * codeCount + next code for each pair, and for runs of four
//     pair * codeCount^2 + next pair, stored while the steps read the 32 bytes before
//   per step of four bytes in each stripe: state = state << 4 | quads[0], or with pairs
//     state << 4 | pairs[0] << 2 | pairs[1]
//   where a lane's bits m - 1 to m + 2 show an ending: shift-or over the bytes from the first
//     ending not yet ruled out up to that one, which finds the earliest
//   what the stripes leave at the end: shift-or in a register
// Linear: every byte is read by at most two stripes and coded once by each.
#ifndef QZSETUP_STRIPED_SHIFT_OR_AVX2_H
#define QZSETUP_STRIPED_SHIFT_OR_AVX2_H

#include <assert.h>
#include <immintrin.h>
#include <stdint.h>

#include "shift_or.h"
#include "../primitives/vector_avx2.h"

namespace {

const int STRIPES = 4;       // 64-bit lanes of a YMM register
const int STRIPE_STEP = 4;   // bytes each stripe reads a step
const int STRIPE_CODED = 32; // bytes of each stripe coded at once: one vector
// Fewer steps than this a stripe, and the stripes' start costs more than they save (docs/tuning.md):
// make microbench WORKLOAD=slipped TEXT=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.
const int STRIPE_STEPS_FEWEST = 64;
static_assert(STRIPE_STEP == CODE_STEP_BYTES_MOST, "a step of four bytes is one lookup where the table allows it");
static_assert(sizeof SearchPlan::codeSteps / sizeof SearchPlan::codeSteps[0] <= 1 << 16,
              "every index of the table of steps fits 16 bits");

// Each byte of a vector to its code: for every high nibble the pattern has, pshufb looks up the
// low nibble in that nibble's sixteen codes, kept where the byte's high nibble is that one.
struct ByteCoder {
    __m256i codes[16];
    __m256i highs[16];
    int count;

    explicit ByteCoder(const SearchPlan &plan) : count(0)
    {
#pragma GCC unroll 1
        for (int high = 0; high < 16; high++) {
            if ((plan.highNibbles >> high & 1) == 0)
                continue;
            const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i *>(plan.codes + 16 * high));
            codes[count] = _mm256_broadcastsi128_si256(row);
            highs[count] = _mm256_set1_epi8(static_cast<char>(high));
            count++;
        }
    }
    __m256i Code(__m256i bytes) const
    {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i low = _mm256_and_si256(bytes, nibble);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
        __m256i code = _mm256_setzero_si256();
#pragma GCC unroll 1
        for (int i = 0; i < count; i++)
            code = _mm256_or_si256(code, _mm256_and_si256(_mm256_shuffle_epi8(codes[i], low),
                                                          _mm256_cmpeq_epi8(high, highs[i])));
        return code;
    }
};

// The table entries of four stripes at one index, one to a lane.
inline __m256i CodeStep(const uint64_t *codeSteps, const uint16_t (*indices)[STRIPE_CODED / 2], int at)
{
    const __m128i low = LoadHalves(&codeSteps[indices[0][at]], &codeSteps[indices[1][at]]);
    const __m128i high = LoadHalves(&codeSteps[indices[2][at]], &codeSteps[indices[3][at]]);
    return JoinHalves(low, high);
}

// Shift-or over text[from, length): the start of the first occurrence that begins at from or
// later, or -1. The table of steps must be built.
template <typename Tail>
int StripedShiftOr(const unsigned char *text, int from, int length, const SearchPlan &plan, Tail tail)
{
    assert(0 <= from && from <= length);
    assert(plan.codeStepsBuilt);
    const int m = plan.pattern.length;
    const int steps = (length - from + (STRIPES - 1) * (m - 1)) / (STRIPES * STRIPE_STEP) /
                      (STRIPE_CODED / STRIPE_STEP) * (STRIPE_CODED / STRIPE_STEP);
    if (steps < STRIPE_STEPS_FEWEST)
        return tail(text, from, length, plan);
    const bool quads = plan.codeStepBytes == STRIPE_STEP;
    const int lookups = quads ? 1 : 2; // a step's, for each stripe
    const int span = steps * STRIPE_STEP; // the bytes each stripe reads
    const int advance = span - (m - 1);   // from one stripe's first byte to the next's
    const ByteCoder coder(plan);
    // Each pair's index, the first code the higher digit, and each quad's from two pairs alike.
    const __m256i pairWeights = _mm256_set1_epi16(static_cast<short>(1 << 8 | plan.codeCount));
    const __m256i quadWeights = _mm256_set1_epi32(1 << 16 | plan.codeCount * plan.codeCount);
    // Bits m - 1 to m + 2 of each lane: one of them clear where an occurrence ended in the step.
    const __m256i endings = _mm256_set1_epi64x(static_cast<long long>(uint64_t(15) << (m - 1)));
    const uint64_t *codeSteps = plan.codeSteps;
    __m256i state = _mm256_set1_epi8(-1);
    // A table index for every two bytes of each stripe: a pair's, or, at the first pair of four,
    // the quad's, whose value fits the 16 bits of its low half and leaves the high half clear.
    // Each block's indices are stored a block before the steps that read them, so that the loads
    // need not wait on the stores just made: two blocks, one being read while the next is stored.
    alignas(32) uint16_t blocks[2][STRIPES][STRIPE_CODED / 2];
    uint16_t(*stored)[STRIPE_CODED / 2] = blocks[0];  // the block being stored
    uint16_t(*indices)[STRIPE_CODED / 2] = blocks[1]; // the one before, which the steps read
    for (int position = 0; position <= span; position += STRIPE_CODED) { // into each stripe
        for (int s = 0; s < STRIPES && position < span; s++) {
            const __m256i bytes =
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + from + s * advance + position));
            __m256i index = _mm256_maddubs_epi16(coder.Code(bytes), pairWeights);
            if (quads)
                index = _mm256_madd_epi16(index, quadWeights);
            _mm256_store_si256(reinterpret_cast<__m256i *>(stored[s]), index);
        }
        for (int pair = 0; pair < STRIPE_CODED / 2 && position > 0; pair += 2) {
            // One loop for both, rather than a branch the compiler would take out of the loop
            // by writing it twice.
            __m256i step = _mm256_setzero_si256();
            for (int k = 0; k < lookups; k++)
                step = _mm256_or_si256(_mm256_slli_epi64(step, 2), CodeStep(codeSteps, indices, pair + k));
            state = _mm256_or_si256(_mm256_slli_epi64(state, 4), step);
            if (__builtin_expect(!_mm256_testc_si256(state, endings), 0)) {
                // Every ending of the first stripe before this step is ruled out, and one of some
                // stripe lies in it: shift-or finds the earliest from there on.
                const int begin = from + position - STRIPE_CODED + pair * 2 - (m - 1);
                return tail(text, begin > from ? begin : from, length, plan);
            }
        }
        uint16_t(*const stepped)[STRIPE_CODED / 2] = indices; // the next block's to store
        indices = stored;
        stored = stepped;
    }
    return tail(text, from + (STRIPES - 1) * advance + span - (m - 1), length, plan);
}

// The floor as the AVX2 kernel runs it, with Tail (a floor in one register) for what the stripes
// leave.
template <typename Tail> struct StripedFloor {
    // The table of steps (the pattern's first byte at bit 0, four bytes an entry where the table
    // has room), and the tail's tables.
    static void Ready(SearchPlan &plan)
    {
        Tail::Ready(plan);
        if (!plan.codeStepsBuilt)
            BuildCodeSteps(plan, 0, CODE_STEP_BYTES_MOST);
    }
    // Whether for this pattern it takes four bytes a lookup, and so outruns the wide filter
    // wherever that filter's survivors come at all often.
    static bool Quick(const SearchPlan &plan)
    {
        assert(plan.codeStepsBuilt);
        return plan.codeStepBytes == STRIPE_STEP;
    }
    static int Search(const unsigned char *text, int from, int length, const SearchPlan &plan)
    {
        return StripedShiftOr(text, from, length, plan, Tail::Search);
    }
};

} // namespace

#endif

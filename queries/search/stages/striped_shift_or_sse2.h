// Shift-or over two stripes of the bytes at once, one to each 64-bit lane of an SSE2 register: the
// SSE2 kernel's floor (TwoStripeFloor), included by find_substring_sse2.cpp. SSE2 has no byte
// shuffle to turn bytes into codes, so its steps take the masks of single bytes
// (SearchPlan::masks), four a stripe a step, as ShiftOrInRegister does for one; two stripes share
// the shifts, the ors and the test.
//
//   split the starts into two stripes, the second read from the pattern's length less one byte
//     before its first end, so that each finds every occurrence ending in it
//   per step of four bytes in each stripe: state = state << 4 | the four bytes' masks, shifted
//   where a lane's bits m - 1 to m + 2 show an ending: shift-or over the bytes from the first
//     ending not yet ruled out, which finds the earliest
//   what the stripes leave at the end: shift-or in a register
// Linear: every byte is read by at most two stripes.
#ifndef QZSETUP_STRIPED_SHIFT_OR_SSE2_H
#define QZSETUP_STRIPED_SHIFT_OR_SSE2_H

#include <assert.h>
#include <emmintrin.h>
#include <stdint.h>

#include "../primitives/bits.h"
#include "shift_or.h"
#include "../primitives/vector_sse2.h"

namespace {

const int SSE2_STRIPE_STEP = 4; // bytes each stripe reads a step
// Fewer steps than this a stripe, and the stripes' start costs more than they save (docs/tuning.md):
// make microbench KERNEL=sse2 WORKLOAD=slipped TEXT=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.
const int SSE2_STRIPE_STEPS_FEWEST = 128;

// Byte i of a step, whose four bytes from at are word: in 64-bit code a step's bytes are loaded at
// once and taken apart in registers, where a load a byte, beside the load of its mask, made the
// loads the bound; 32-bit code has too few registers to take them apart beside the rest, and loads
// each byte, which ran faster there.
inline unsigned char StepByte(const unsigned char *at, uint32_t word, int i)
{
    return sizeof(void *) == 8 ? static_cast<unsigned char>(word >> 8 * i) : at[i];
}

// The masks of the bytes at a and b, one to a lane.
inline __m128i MasksOf(const uint64_t *masks, unsigned char a, unsigned char b)
{
    return LoadHalves(&masks[a], &masks[b]);
}

// Shift-or over text[from, length): the start of the first occurrence that begins at from or
// later, or -1. The masks must be built.
template <typename Tail>
int TwoStripeShiftOr(const unsigned char *text, int from, int length, const SearchPlan &plan, Tail tail)
{
    assert(0 <= from && from <= length);
    assert(plan.masksBuilt);
    const int m = plan.pattern.length;
    const int steps = (length - from + (m - 1)) / (2 * SSE2_STRIPE_STEP);
    if (steps < SSE2_STRIPE_STEPS_FEWEST)
        return tail(text, from, length, plan);
    const int span = steps * SSE2_STRIPE_STEP; // the bytes each stripe reads
    const int advance = span - (m - 1);        // from the first stripe's first byte to the second's
    const unsigned char *first = text + from;
    const unsigned char *second = first + advance;
    const uint64_t *masks = plan.masks;
    // Bits m - 1 to m + 2 of each lane: one of them clear where an occurrence ended in the step.
    const __m128i endings = _mm_set1_epi64x(static_cast<long long>(uint64_t(15) << (m - 1)));
    __m128i state = _mm_set1_epi8(-1);
    for (int j = 0; j < span; j += SSE2_STRIPE_STEP) {
        const uint32_t a = Load32(first + j), b = Load32(second + j);
        const __m128i m0 = MasksOf(masks, StepByte(first + j, a, 0), StepByte(second + j, b, 0));
        const __m128i m1 = MasksOf(masks, StepByte(first + j, a, 1), StepByte(second + j, b, 1));
        const __m128i m2 = MasksOf(masks, StepByte(first + j, a, 2), StepByte(second + j, b, 2));
        const __m128i m3 = MasksOf(masks, StepByte(first + j, a, 3), StepByte(second + j, b, 3));
        const __m128i step = _mm_or_si128(_mm_or_si128(_mm_slli_epi64(m0, 3), _mm_slli_epi64(m1, 2)),
                                          _mm_or_si128(_mm_slli_epi64(m2, 1), m3));
        state = _mm_or_si128(_mm_slli_epi64(state, 4), step);
        if (__builtin_expect(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(state, endings), endings)) != 0xFFFF, 0)) {
            // Every ending of the first stripe before this step is ruled out, and one of some
            // stripe lies in it: shift-or finds the earliest from there on.
            const int begin = from + j - (m - 1);
            return tail(text, begin > from ? begin : from, length, plan);
        }
    }
    return tail(text, from + advance + span - (m - 1), length, plan);
}

// The floor as the SSE2 kernel runs it, with Tail (a floor in one register) for what the stripes
// leave.
template <typename Tail> struct TwoStripeFloor {
    static void Ready(SearchPlan &plan) { Tail::Ready(plan); }
    // The SSE2 wide filter, eight offsets in sixteen-byte vectors, costs nearly what this floor
    // does: the floor outruns it wherever survivors come at all often, for every pattern.
    static bool Quick(const SearchPlan &) { return true; }
    static int Search(const unsigned char *text, int from, int length, const SearchPlan &plan)
    {
        return TwoStripeShiftOr(text, from, length, plan, Tail::Search);
    }
};

} // namespace

#endif

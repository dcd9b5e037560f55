// What the 32-bit code of both vector kernels keeps in SSE2 registers, where general registers
// would take 64-bit words in pairs: shift-or's state (ShiftOrSse2), gap's bits of two spans
// (RecentBits) and sampling's spread samples, two a compare (NextSpreadScalar). The AVX2 kernel
// runs only where SSE2 is, and takes these too; in 64-bit code each is a general register's.
// Included by both kernels; like the stages, everything here has internal linkage, so each kernel
// keeps its own copy, built with its own instructions.
#ifndef QZSETUP_WORDS_SSE2_H
#define QZSETUP_WORDS_SSE2_H

#include <emmintrin.h>
#include <stdint.h>

#include "gap.h"
#include "sampling.h"
#include "shift_or.h"
#include "../primitives/vector_sse2.h"

namespace {

// ShiftOrInRegister's steps (shift_or.h says how they work), in 32-bit code in the 64-bit lane of
// an SSE2 register, where a 64-bit state in general registers would take pairs of instructions for
// every shift; in 64-bit code in a general register, quicker there. The masks must be built. Out
// of line: the floors call it from several places, each once a search at most.
__attribute__((noinline)) int ShiftOrSse2(const unsigned char *text, int start, int length, const SearchPlan &plan)
{
    assert(plan.masksBuilt);
    const uint64_t *masks = plan.masks;
    const int m = plan.pattern.length;
    if (sizeof(void *) == 8)
        return ShiftOrInRegister<uint64_t>(text, start, length, plan);
    assert(0 <= start && start <= length);
    const __m128i toLast = _mm_cvtsi32_si128(m - 1);
    __m128i state = _mm_set1_epi8(-1);
    int j = start;
    for (; j + 4 <= length; j += 4) {
        __m128i m0 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j]]));
        __m128i m1 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j + 1]]));
        __m128i m2 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j + 2]]));
        __m128i m3 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j + 3]]));
        __m128i step = _mm_or_si128(_mm_or_si128(_mm_slli_epi64(m0, 3), _mm_slli_epi64(m1, 2)),
                                    _mm_or_si128(_mm_slli_epi64(m2, 1), m3));
        state = _mm_or_si128(_mm_slli_epi64(state, 4), step);
        unsigned ended = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srl_epi64(state, toLast))) & 15;
        if (ended != 15)
            return EarliestEnded(ended, j, m);
    }
    for (; j < length; j++) {
        __m128i mask = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j]]));
        state = _mm_or_si128(_mm_slli_epi64(state, 1), mask);
        if ((_mm_cvtsi128_si32(_mm_srl_epi64(state, toLast)) & 1) == 0)
            return j - m + 1;
    }
    return -1;
}

// The vector kernels' floor in one register, for what their stripes leave.
struct ShiftOrInSse2 {
    static void Ready(SearchPlan &plan) { ReadyShiftOrMasks(plan); }
    static int Search(const unsigned char *text, int start, int length, const SearchPlan &plan)
    {
        return ShiftOrSse2(text, start, length, plan);
    }
};

// passes[b] is 1 where a sample whose spaces are the set bits of b passes SpreadSampleTest: spaces
// at every odd byte, or at every even one.
struct SpacingTable {
    uint8_t passes[256];
    constexpr SpacingTable() : passes()
    {
        for (int b = 0; b < 256; b++)
            passes[b] = (b & 0xAA) == 0xAA || (b & 0x55) == 0x55;
    }
};
constexpr SpacingTable SPACING;

// SpreadSampleTest for two samples a compare in 32-bit code, where two four-byte loads a sample
// cost more than one vector for two: which of their bytes are spaces, looked up.
__attribute__((noinline)) int NextSpreadPair(const unsigned char *text, int s, int stop, int step)
{
    const __m128i spaces = _mm_set1_epi8(' ');
    for (; s + step <= stop; s += 2 * step) {
        const __m128i both = LoadHalves(text + s, text + s + step);
        const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(both, spaces)));
        if ((SPACING.passes[bits & 0xFF] | SPACING.passes[bits >> 8]) != 0)
            return SPACING.passes[bits & 0xFF] ? s : s + step;
    }
    return NextSample(SpreadSampleTest(), text, s, stop, step);
}

// SpreadSampleTest over the samples from s on, two a turn: in 64-bit code on general registers, in
// 32-bit code two samples a compare.
inline int NextSpreadScalar(const unsigned char *text, int s, int stop, int step)
{
    if (sizeof(void *) == 8)
        return NextSample(SpreadSampleTest(), text, s, stop, step);
    return NextSpreadPair(text, s, stop, step);
}

// The bits of the last two spans of gap, bit i set where the byte 2 * GAP_SPAN - i before the
// span looked at is marked (one the pattern does not hold, or one that breaks its period): a 64-bit
// word in a general register in 64-bit code, in the low lane of an SSE2 register in 32-bit code,
// where a shift of a word pair by a count from 0 to 63 would branch on whether the count reaches 32.
template <int POINTER_BYTES> struct RecentBits {
    uint64_t bits;
    explicit RecentBits(uint64_t start) : bits(start) {}
    // Whether every bit from shift up is clear (shift < 64).
    bool ClearFrom(int shift) const
    {
        assert(0 <= shift && shift < 64);
        return (bits >> shift) == 0;
    }
    void Push(uint32_t span) { bits = uint64_t(span) << GAP_SPAN | bits >> GAP_SPAN; }
    uint64_t Word() const { return bits; }
};

template <> struct RecentBits<4> {
    __m128i bits;
    explicit RecentBits(uint64_t start)
        : bits(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(start)), _mm_cvtsi32_si128(static_cast<int>(start >> 32))))
    {
    }
    bool ClearFrom(int shift) const
    {
        assert(0 <= shift && shift < 64);
        // A saturating pack keeps each of the two halves nonzero where it was.
        const __m128i left = _mm_srl_epi64(bits, _mm_cvtsi32_si128(shift));
        return _mm_cvtsi128_si32(_mm_packs_epi32(left, left)) == 0;
    }
    void Push(uint32_t span)
    {
        bits = _mm_unpacklo_epi32(_mm_srli_epi64(bits, GAP_SPAN), _mm_cvtsi32_si128(static_cast<int>(span)));
    }
    uint64_t Word() const
    {
        return static_cast<uint32_t>(_mm_cvtsi128_si32(bits)) |
               uint64_t(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(bits, 32)))) << 32;
    }
};

} // namespace

#endif

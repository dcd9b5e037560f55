// What the vector kernels' stages build once a call, built for the i686 floor like the rest of the
// library, so that one copy serves both kernels: sampling's tables, the wide filter's cover.
#include "adaptive_search.h"

namespace {

// A bit for each shift d, 0 < d < length, by which the pattern moved disagrees with itself at
// offset q: pattern[q] differs from pattern[q + d].
uint64_t ShiftsToldApart(const SearchPattern &pattern, int q)
{
    uint64_t told = 0;
    for (int d = 1; q + d < pattern.length; d++) {
        if (pattern.bytes[q] != pattern.bytes[q + d])
            told |= uint64_t(1) << d;
    }
    return told;
}

} // namespace

void BuildSamplePieces(SearchPlan &plan)
{
    const SearchPattern &pattern = plan.pattern;
    for (int h = 0; h < 1 << SAMPLE_HASH_BITS; h++)
        plan.pieces[h] = 0;
    for (int phase = 0; phase < 2; phase++) {
        plan.sameMask[phase][0] = plan.sameMask[phase][1] = ~0u;
        plan.sameValue[phase][0] = Load32(pattern.bytes + phase);
        plan.sameValue[phase][1] = Load32(pattern.bytes + phase + 4);
    }
    for (int o = 0; o + SAMPLE_BYTES <= pattern.length; o++) {
        uint32_t low = Load32(pattern.bytes + o);
        uint32_t high = Load32(pattern.bytes + o + 4);
        plan.pieces[SampleHash(low, high)] |= static_cast<uint64_t>(1) << o;
        // A byte stays in the mask while every piece of this parity holds the same value there.
        plan.sameMask[o & 1][0] &= ~NonzeroBytes(low ^ plan.sameValue[o & 1][0]);
        plan.sameMask[o & 1][1] &= ~NonzeroBytes(high ^ plan.sameValue[o & 1][1]);
    }
    for (int phase = 0; phase < 2; phase++) {
        plan.sameValue[phase][0] &= plan.sameMask[phase][0];
        plan.sameValue[phase][1] &= plan.sameMask[phase][1];
    }
    plan.piecesBuilt = true;
}

void BuildShiftCover(SearchPlan &plan)
{
    const SearchPattern &pattern = plan.pattern;
    // The shifts no offset chosen yet tells apart: a start that far past a copy of the pattern
    // passes the filter wherever the copy lies, and a copy starts every so often in near-copies.
    uint64_t open = 0;
    for (int d = 1; d < pattern.length; d++)
        open |= uint64_t(1) << d;
    open &= ~ShiftsToldApart(pattern, pattern.rarest) & ~ShiftsToldApart(pattern, pattern.other);
    plan.coverCount = 0;
    // Greedy: each time the offset that tells the most shifts left open apart.
    while (open != 0 && plan.coverCount < WIDE_FILTER_OFFSETS - 2) {
        int best = -1;
        int bestCount = 0;
        for (int q = 0; q < pattern.length; q++) {
            const int count = CountBits(ShiftsToldApart(pattern, q) & open);
            if (count > bestCount) {
                best = q;
                bestCount = count;
            }
        }
        if (best < 0)
            break; // what is left open no offset tells apart: a shift by a period of the pattern
        plan.cover[plan.coverCount++] = best;
        open &= ~ShiftsToldApart(pattern, best);
    }
    plan.coverBuilt = true;
}

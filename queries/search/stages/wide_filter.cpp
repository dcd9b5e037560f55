// The wide filter's cover, built once a call for the i686 floor like the rest of the library, so
// that one copy serves both vector kernels.
#include "wide_filter.h"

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

// Sampling's tables, built once a call for the i686 floor like the rest of the library, so that
// one copy serves both vector kernels.
#include "sampling.h"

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

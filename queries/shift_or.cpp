// Shift-or's masks and the table of code pairs (the AVX2 floor's, and the portable one's in 32-bit
// code), built once a call for every kernel, without vector instructions like the rest of the
// library.
#include "shift_or.h"

void BuildShiftOrMasks(SearchPlan &plan)
{
    const SearchPattern &pattern = plan.pattern;
    const uint64_t used = (static_cast<uint64_t>(1) << pattern.length) - 1;
    for (int byte = 0; byte < 256; byte++)
        plan.masks[byte] = used;
    for (int q = 0; q < pattern.length; q++)
        plan.masks[pattern.bytes[q]] &= ~(static_cast<uint64_t>(1) << q);
    plan.masksBuilt = true;
}

void BuildCodePairs(SearchPlan &plan, int firstBit)
{
    ReadyShiftOrMasks(plan);
    const SearchPattern &pattern = plan.pattern;
    uint64_t codeMasks[SEARCH_CODES_MOST];
    for (int byte = 0; byte < 256; byte++)
        plan.codes[byte] = 0;
    codeMasks[0] = (static_cast<uint64_t>(1) << pattern.length) - 1; // a byte it lacks: every bit set
    plan.codeCount = 1;
    plan.highNibbles = 0;
    for (int q = 0; q < pattern.length; q++) {
        const unsigned char byte = pattern.bytes[q];
        if (plan.codes[byte] != 0)
            continue;
        plan.codes[byte] = static_cast<unsigned char>(plan.codeCount);
        codeMasks[plan.codeCount++] = plan.masks[byte];
        plan.highNibbles |= 1u << (byte >> 4);
    }
    for (int a = 0; a < plan.codeCount; a++) {
        for (int b = 0; b < plan.codeCount; b++)
            plan.pairMasks[a * plan.codeCount + b] = (codeMasks[a] << 1 | codeMasks[b]) << firstBit;
    }
    plan.pairsBuilt = true;
}

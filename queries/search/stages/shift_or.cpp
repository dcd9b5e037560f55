// Shift-or's masks and the table of steps over codes (the AVX2 floor's, and the portable one's in
// 32-bit code), built once a call for every kernel, without vector instructions like the rest of
// the library.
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

void BuildCodeSteps(SearchPlan &plan, int firstBit, int mostBytes)
{
    ReadyShiftOrMasks(plan);
    const SearchPattern &pattern = plan.pattern;
    uint64_t codeMasks[SEARCH_CODES_MOST];
    for (int byte = 0; byte < 256; byte++)
        plan.codes[byte] = 0;
    // A byte the pattern lacks: every bit of the pattern set.
    codeMasks[0] = ((static_cast<uint64_t>(1) << pattern.length) - 1) << firstBit;
    plan.codeCount = 1;
    plan.highNibbles = 0;
    for (int q = 0; q < pattern.length; q++) {
        const unsigned char byte = pattern.bytes[q];
        if (plan.codes[byte] != 0)
            continue;
        plan.codes[byte] = static_cast<unsigned char>(plan.codeCount);
        codeMasks[plan.codeCount++] = plan.masks[byte] << firstBit;
        plan.highNibbles |= 1u << (byte >> 4);
    }
    const int n = plan.codeCount;
    const int room = sizeof plan.codeSteps / sizeof plan.codeSteps[0];
    assert(mostBytes == 2 || mostBytes == CODE_STEP_BYTES_MOST);
    static_assert(CODE_STEP_BYTES_MOST == 4, "four codes to an entry at most");
    plan.codeStepBytes = mostBytes == CODE_STEP_BYTES_MOST && n * n * n * n <= room ? CODE_STEP_BYTES_MOST : 2;
    const int bytes = plan.codeStepBytes;
    int entries = 1;
    for (int b = 0; b < bytes; b++)
        entries *= n;
    // The entries in order, counting in base n: digits[b] is the code of the step's byte b from
    // its last.
    int digits[CODE_STEP_BYTES_MOST] = {};
    for (int i = 0; i < entries; i++) {
        uint64_t step = 0;
        for (int b = bytes - 1; b >= 0; b--)
            step = step << 1 | codeMasks[digits[b]];
        plan.codeSteps[i] = step;
        for (int b = 0; b < bytes && ++digits[b] == n; b++)
            digits[b] = 0;
    }
    plan.codeStepsBuilt = true;
}

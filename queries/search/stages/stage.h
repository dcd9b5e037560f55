// What every stage of the search is, and what the chain (stage_chain.h) asks of it. A stage is a
// struct in a header of its own that owns everything it is:
// - Name(), for the tests' messages;
// - VECTOR_ONLY, whether the portable kernel passes it over;
// - its budget, with the run that shows it, and its part of the plan, which it alone builds;
// - Applies(plan), whether it takes this pattern at all;
// - Ready<Lanes>(plan), which builds its tables the first time the chain reaches it, never
//   during a scan;
// - Scan<Lanes>(text, from, length, plan, memory, handoff): the starts from..length - m, read
//   with the plan const, and the memory the stage carries from chunk to chunk.
//
// What a kernel's Lanes gives the stages:
// - VECTOR, whether it is a vector kernel (the portable kernel's Lanes gives Floor alone);
// - from its instruction set's primitives (primitives/): Vector, a vector register of VECTOR_BYTES
//   bytes; ALL_BITS, a bit for each byte of one; Load (unaligned), Splat (a byte in every lane),
//   Equal (0xFF in each lane where two vectors agree), And, Or, and Bits (bit i set where lane i
//   is 0xFF);
// - from the kernel's own file: BLOCK_BYTES, the starts the filters test before they look for a
//   survivor among them; COMPARES_LONE, whether the wide filter compares lone survivors on the way;
//   NextSpread, sampling's first test for a spread text; Recent, gap's bits of its last two spans;
// - Floor, the kernel's shift-or: Ready(plan), its tables; Search(text, from, length, plan); and,
//   for the vector kernels, Quick(plan), whether for this pattern it outruns the wide filter on
//   data where that filter's survivors come at all often.
//
// Stages, like everything here, are data or have internal linkage, so that no function built for
// SSE2 or AVX2 can be the copy the linker keeps for code that runs on every processor.
#ifndef QZSETUP_STAGE_H
#define QZSETUP_STAGE_H

#include <assert.h>
#include <stdint.h>

#include "../plan/search_plan.h"

// The outcome of one stage: found is an occurrence's start, or -1. Without one, resume is -1 when
// the stage searched every start, or the first start it left to the next stage once its work
// outran its budget; mismatch is then the offset at which its last survivor differed.
struct StageResult {
    int found;
    int resume;
    int mismatch;
};

// What a stage learns of the one before it in the same chunk: the offset at which that stage's
// last survivor differed (0 if none), and whether the chunk began in this stage.
struct Handoff {
    int mismatch;
    bool resumed;
};

// How much work a stage may do before the next takes over: an allowance, plus one unit per so many
// bytes scanned. A unit is a survivor compared in full (at most the pattern's length in bytes), or
// what the stage's own header says it counts.
struct StageBudget {
    int allowance;
    int bytesPerUnit;
};

namespace {

// How many of the pattern's first bytes the text at this start agrees with: the pattern's length
// for an occurrence, else the offset of the first byte that differs.
inline int Agreement(const unsigned char *at, const SearchPattern &pattern)
{
    int i = 0;
    while (i < pattern.length && at[i] == pattern.bytes[i])
        i++;
    return i;
}

// Whether a stage that has scanned so many bytes from its start and done so much work has gone
// over its budget.
inline bool OverBudget(const StageBudget &budget, int work, int scanned)
{
    // work > allowance + scanned / bytesPerUnit, without a division.
    return (work - budget.allowance) * budget.bytesPerUnit > scanned;
}

// How many entries an array has, from its type.
template <typename T, int N> constexpr int CountOf(const T (&)[N])
{
    return N;
}

} // namespace

#endif

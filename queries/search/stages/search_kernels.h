// What the search kernels share with the search that picks one (find_substring.cpp). Each kernel is
// a translation unit of its own, built with its own instruction set: everything in this header is
// data, or has internal linkage, so that no function built for SSE2 or AVX2 can be the copy the
// linker keeps for code that runs on every processor.
//
// A kernel searches a chunk in stages, cheapest first. Each stage searches the starts in order from
// where the one before stopped, and stops itself once its work outruns its budget, which grows with
// the bytes it has scanned: so every stage is linear in what it scans, and the chain of them is
// linear in the chunk. The stage a chunk ended in is where the next chunk of the call begins, and
// every SEARCH_RETRY_CHUNKS chunks the search begins at the cheapest again, in case the data changed.
// Why the work outside the budgets is linear too:
// - a filter's scan does a fixed number of compares a block of starts; where it compares survivors
//   on the way (LONE_SURVIVOR_BYTES: in 64-bit code the lowest and highest of each block, in
//   32-bit code the lowest of each vector), that is one or two more a vector, uncharged, and only
//   the survivors it stops at are charged;
// - a survivor compared in full reads at most the pattern's length, or a vector or two;
// - the vector kernels' floors read each byte from at most two of their stripes (the AVX2 one
//   codes it once for each); where a stripe sees an occurrence end, shift-or in a register
//   searches from the first ending not yet ruled out, once, since the search then returns;
// - the portable floor over codes, in 32-bit code, reads each byte once, after a row of its table
//   for each of the 256 byte values, once a chunk.
//
//   stage = FirstStage(memory)    the stage the chunk before ended in, now and then the cheapest
//   from = 0
//   loop
//       if the stage does not apply to the pattern: stage = the next one; continue
//       found, resume = the stage over the starts from..length - m
//       if resume < 0             it searched every start: found is the first occurrence, or -1
//           memory.stage = stage; return found
//       from = resume             over its budget, with every start before resume searched
//       stage = the next one      shift-or, the last, never gives way
#ifndef QZSETUP_SEARCH_KERNELS_H
#define QZSETUP_SEARCH_KERNELS_H

#include <assert.h>
#include <stdint.h>

#include "../primitives/bits.h"
#include "../plan/search_plan.h"

// The stages, cheapest first. A stage that does not apply to the pattern is passed over.
enum SearchStage {
    STAGE_SAMPLING,      // vector kernels, patterns of SAMPLING_SHORTEST bytes or more
    STAGE_RARE_BYTE,     // vector kernels, patterns of two bytes or more: the rarest byte alone
    STAGE_RARE_PAIR,     // the two rarest bytes; one byte for a pattern of one
    STAGE_LEARNING_PAIR, // vector kernels: the rarest byte and one learnt from survivors
    STAGE_WIDE,          // vector kernels: eight offsets, rare pair and cover kept, others learnt
    STAGE_GAP,           // vector kernels, patterns of at most GAP_VALUES_MOST byte values
    STAGE_SHIFT_OR,      // the floor: bit-parallel, never gives up
};

// How often the cheaper stages are tried again, in case the data changed; docs/tuning.md has the
// figures: make microbench WORKLOAD=slipped TEXT=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.
const int SEARCH_RETRY_CHUNKS = 16;

// Sampling reads eight bytes every length - 7, so that every occurrence holds one sample whole.
// The shortest pattern it takes (docs/tuning.md): make microbench WORKLOAD=text TEXT=Installation.
const int SAMPLING_SHORTEST = 23;
const int SAMPLE_BYTES = 8;
// Gap looks only at stretches made of the pattern's own byte values (at most GAP_VALUES_MOST of
// them), at least its length long; for a pattern whose period is at most GAP_PERIOD_LONGEST, only
// at those that also repeat the period, at least its length less the period long, with the period
// of bytes after them. It reads GAP_SPAN bytes at a time, a 32-bit word of bits; a stretch with at
// most GAP_STARTS_COMPARED starts has each compared rather than handed to shift-or (docs/tuning.md,
// for both and for the period: make microbench WORKLOAD=runs TEXT=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa).
const int GAP_SPAN = 32;
const int GAP_STARTS_COMPARED = 4;

// The outcome of one stage: found is an occurrence's start, or -1. Without one, resume is -1 when
// the stage searched every start, or the first start it left to the next stage once its work
// outran its budget; mismatch is then the offset at which its last survivor differed.
struct StageResult {
    int found;
    int resume;
    int mismatch;
};

// How much work a stage may do before the next takes over: an allowance, plus one unit per so many
// bytes scanned. A unit is a survivor compared in full (at most the pattern's length in bytes, and
// for the portable kernel's rare pair a survivor's every PORTABLE_AGREED_BYTES bytes too), for
// sampling a sample looked up among the pieces as well, or, for gap, a byte handed to shift-or
// (and GAP_MARK_UNITS for each marked byte it stops at: one the pattern does not hold, or one
// that breaks its period).
struct StageBudget {
    int allowance;
    int bytesPerUnit;
};

// Each budget's value, with the figures that set it, is in docs/tuning.md; the notes below say what
// each is for and the run that shows it.

// The rarest byte alone, worth it only where that byte is all but absent from the data:
// make microbench WORKLOAD=periodic TEXT=aaaaaaaaaaaaaaabaaaaaaaaaaaaaaa.
const StageBudget RARE_BYTE_BUDGET = {16, 4096};
// A vector filter's survivor costs a stop, as much as 200 bytes or so of the AVX2 floor:
// make microbench WORKLOAD=near-copies-at LENGTH=15 SEED=78.
const StageBudget RARE_PAIR_BUDGET = {16, 256};
// A portable survivor costs a byte loop, 50 bytes of its floor, more per PORTABLE_AGREED_BYTES
// agreed: make microbench KERNEL=portable BITS=32 WORKLOAD=slipping LENGTH=23 SEED=27.
const StageBudget PORTABLE_PAIR_BUDGET = {16, 64};
const int PORTABLE_AGREED_BYTES = 16;
// A sample looked up costs a stop of the sampler, as a filter's survivor does:
// make microbench WORKLOAD=letters-1 LENGTH=23.
const StageBudget SAMPLING_BUDGET = {16, 256};
// As cheap as the rare pair, and charged as it is: make microbench WORKLOAD=period4
// TEXT=abaaababababababababababababa.
const StageBudget LEARNING_PAIR_BUDGET = {16, 256};
// The wide filter's scan costs half the SSE2 floor, and each stop of its pass a way out and back:
// make microbench WORKLOAD=near-copies-2 LENGTH=19 SEED=92.
const StageBudget WIDE_BUDGET = {16, 1024};
// Beside a floor that outruns the wide filter (the AVX2 one at four bytes a lookup, the SSE2 one
// always), an allowance alone: make microbench WORKLOAD=spread-letters-2 LENGTH=53 SEED=149.
const StageBudget WIDE_BUDGET_QUICK_FLOOR = {16, 1 << 16};
// LONE_SURVIVORS_FEWEST survivors, one every LONE_SURVIVOR_BYTES or oftener, start the AVX2
// wide filter's pass (QuietOrLone): make microbench WORKLOAD=budget-edge LENGTH=59 SEED=4.
const int LONE_SURVIVOR_BYTES = 256;
const int LONE_SURVIVORS_FEWEST = 16;
// 32-bit code's pass takes the first LONE_FILTER_OFFSETS offsets (rare pair, cover) from
// LONE_FEW_OFFSETS_SHORTEST bytes: make microbench BITS=32 WORKLOAD=near-copies LENGTH=57 SEED=52.
const int LONE_FILTER_OFFSETS = 4;
const int LONE_FEW_OFFSETS_SHORTEST = 33;
// A marked byte gap stops at costs shift-or over GAP_MARK_UNITS bytes; a byte handed to shift-or
// is a unit every 8 scanned: make microbench WORKLOAD=near-copies-slid LENGTH=37 SEED=78.
const StageBudget GAP_BUDGET = {4096, 8};
const int GAP_MARK_UNITS = 16;

// The start of the first occurrence in text[0, length) of plan's pattern, no longer than length, or
// -1; each updates plan.memory for the next chunk.
int SearchPortable(const unsigned char *text, int length, SearchPlan &plan);
int SearchSse2(const unsigned char *text, int length, SearchPlan &plan);
int SearchAvx2(const unsigned char *text, int length, SearchPlan &plan);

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

// The stage the chunk begins in, and counts the chunk.
inline int FirstStage(SearchMemory &memory)
{
    if (++memory.chunks >= SEARCH_RETRY_CHUNKS) {
        memory.chunks = 0;
        return STAGE_SAMPLING;
    }
    return memory.stage;
}

} // namespace

#endif

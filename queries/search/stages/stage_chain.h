// The chain of stages every kernel runs over a chunk, cheapest first: one row per stage, as the
// command table has one per command. Adding a stage is its header and its row here; the driver
// below walks the list. The portable kernel passes over the stages its Lanes cannot run
// (VECTOR_ONLY), and every kernel over those that do not apply to the pattern.
//
// Each stage searches the starts in order from where the one before stopped, and stops itself
// once its work outruns its budget, which grows with the bytes it has scanned: so every stage is
// linear in what it scans, and the chain of them is linear in the chunk. The stage a chunk ended in
// is where the next chunk of the call begins, and now and then the search begins at the cheapest
// again, in case the data changed: after SEARCH_RETRY_CHUNKS chunks, and after twice as many each
// time a try ends where the chunks before it did, up to SEARCH_RETRY_CHUNKS_MOST. Why the work
// outside the budgets is linear too:
// - a filter's scan does a fixed number of compares a block of starts; where it compares survivors
//   on the way (the wide filter's pass: in 64-bit code the lowest of each block, and its highest
//   where it holds two, in 32-bit code the lowest of each vector), that is one or two more a
//   vector, uncharged, and only the survivors it stops at are charged;
// - a survivor compared in full reads at most the pattern's length, or a vector or two;
// - the vector kernels' floors read each byte from at most two of their stripes (the AVX2 one
//   codes it once for each); where a stripe sees an occurrence end, shift-or in a register
//   searches from the first ending not yet ruled out, once, since the search then returns;
// - the portable floor over codes, in 32-bit code, reads each byte once, after a row of its table
//   for each of the 256 byte values, once a chunk.
//
//   stage = FirstStage(memory)    the stage the chunk before ended in, now and then the cheapest
//   from = 0
//   for each stage of the list from there on
//       if the kernel cannot run it, or it does not apply to the pattern: the next one
//       its Ready step, the first time: its tables into the plan
//       found, resume = the stage over the starts from..length - m, the plan read-only
//       if resume < 0             it searched every start: found is the first occurrence, or -1
//           memory.stage = stage; return found
//       from = resume             over its budget, with every start before resume searched
//                                 shift-or, the last, never gives way
#ifndef QZSETUP_STAGE_CHAIN_H
#define QZSETUP_STAGE_CHAIN_H

#include <assert.h>

#include "stage.h"
#include "sampling.h"
#include "rare_byte.h"
#include "rare_pair.h"
#include "learning_pair.h"
#include "wide_filter.h"
#include "gap.h"
#include "shift_or_floor.h"

// How often the cheaper stages are tried again, in case the data changed; docs/tuning.md has the
// figures: make microbench WORKLOAD=slipped TEXT=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.
const int SEARCH_RETRY_CHUNKS = 16;
// The longest wait between tries, each try that found nothing cheaper doubling it (docs/tuning.md):
// make microbench WORKLOAD=near-copies TEXT=abbabaabbbababbaababbbaabababba ENTRY=chain,steady.
const int SEARCH_RETRY_CHUNKS_MOST = 64;

namespace {

template <typename... Stages> struct StageList;

template <typename A, typename B> struct SameStage {
    static const bool value = false;
};
template <typename A> struct SameStage<A, A> {
    static const bool value = true;
};

// The chain, cheapest first.
typedef StageList<Sampling, RareByte, RarePair, LearningPair, WideFilter, Gap, ShiftOrFloor> SearchChain;

// The stage the chunk begins in, and counts the chunk.
inline int FirstStage(SearchMemory &memory)
{
    // After a try: one that ended where the chunks before it had found nothing cheaper, and the
    // next waits twice as long; one that ended elsewhere saw the data change.
    if (memory.tried >= 0) {
        const bool futile = memory.stage == memory.tried;
        memory.doublings = !futile ? 0
                           : (SEARCH_RETRY_CHUNKS << memory.doublings) < SEARCH_RETRY_CHUNKS_MOST ? memory.doublings + 1
                                                                                                  : memory.doublings;
        memory.tried = -1;
    }
    if (++memory.chunks >= SEARCH_RETRY_CHUNKS << memory.doublings) {
        memory.chunks = 0;
        memory.tried = memory.stage;
        return 0;
    }
    return memory.stage;
}

// The stages of the list from INDEX on, over one chunk: the first occurrence from from on, or -1.
template <typename Lanes, int INDEX, typename Stage, typename... Rest>
inline int RunFrom(const unsigned char *text, int length, ChunkSearch &search, int entry, int from, int mismatch)
{
    constexpr bool floor = sizeof...(Rest) == 0;
    if constexpr (!Stage::VECTOR_ONLY || Lanes::VECTOR) {
        if (INDEX >= entry && (floor || Stage::Applies(search.plan))) {
            Stage::template Ready<Lanes>(search.plan);
            const SearchPlan &plan = search.plan;
            const Handoff handoff = {mismatch, INDEX == entry};
            const StageResult result = Stage::template Scan<Lanes>(text, from, length, plan, search.memory, handoff);
            // A stage answers for the starts from from on, and gives way within the chunk.
            if (result.resume < 0) {
                assert(result.found < 0 || (from <= result.found && result.found <= length - plan.pattern.length));
                search.memory.stage = INDEX;
                return result.found;
            }
            assert(!floor && from <= result.resume && result.resume <= length);
            from = result.resume;
            mismatch = result.mismatch;
        }
    }
    if constexpr (floor)
        return -1; // not reached: the floor never gives way
    else
        return RunFrom<Lanes, INDEX + 1, Rest...>(text, length, search, entry, from, mismatch);
}

template <typename... Stages> struct StageList {
    static const int COUNT = sizeof...(Stages);
    // The chain over one chunk, from the stage the chunk before ended in.
    template <typename Lanes> static int Run(const unsigned char *text, int length, ChunkSearch &search)
    {
        return RunFrom<Lanes, 0, Stages...>(text, length, search, FirstStage(search.memory), 0, 0);
    }
    // Where a stage stands in the chain, and each stage's name: for the tests.
    template <typename Stage> static constexpr int IndexOf()
    {
        int index = 0;
        const bool found = ((index++, SameStage<Stage, Stages>::value) || ...);
        return found ? index - 1 : -1;
    }
    static const char *Name(int index)
    {
        static const char *const names[] = {Stages::Name()...};
        return 0 <= index && index < COUNT ? names[index] : nullptr;
    }
};

} // namespace

#endif

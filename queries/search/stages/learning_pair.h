// The learning pair: the rarest byte and an offset at which survivors differed from the pattern,
// learnt afresh from each survivor, so that periodic data that agrees with the pattern at the
// filtered bytes soon stops passing.
#ifndef QZSETUP_LEARNING_PAIR_H
#define QZSETUP_LEARNING_PAIR_H

#include "filtered_scan.h"
#include "stage.h"

namespace {

// As cheap as the rare pair, and charged as it is: make microbench WORKLOAD=period4
// TEXT=abaaababababababababababababa.
const StageBudget LEARNING_PAIR_BUDGET = {16, 256};

struct LearningPair {
    static constexpr const char *Name() { return "the learning pair"; }
    static const bool VECTOR_ONLY = true;
    static bool Applies(const SearchPlan &plan) { return plan.pattern.length >= 2; }
    template <typename Lanes> static void Ready(SearchPlan &) {}
    template <typename Lanes>
    static StageResult Scan(const unsigned char *text, int from, int length, const SearchPlan &plan,
                            SearchMemory &memory, Handoff handoff)
    {
        const SearchPattern &pattern = plan.pattern;
        // The rarest byte stays; the other is where the last survivor differed, and learns on.
        Filter<PAIR_FILTER_OFFSETS> pair = {{}, 1, LEARNING_PAIR_BUDGET, false};
        QuietPass<Lanes, PAIR_FILTER_OFFSETS> pass = {0};
        const int clues[] = {pattern.rarest, handoff.mismatch, pattern.other};
        return LearningScan<Lanes>(text, from, length - pattern.length, pattern, pair, pass, clues, CountOf(clues),
                                   handoff.resumed, memory.pairOffsets, memory.pairLearnt);
    }
};

} // namespace

#endif

// The rarest byte alone, a vector of starts per compare, while it is all but absent from the data;
// each survivor compared in full.
#ifndef QZSETUP_RARE_BYTE_H
#define QZSETUP_RARE_BYTE_H

#include "filtered_scan.h"
#include "stage.h"

namespace {

// Worth it only where the rarest byte is all but absent from the data:
// make microbench WORKLOAD=periodic TEXT=aaaaaaaaaaaaaaabaaaaaaaaaaaaaaa.
const StageBudget RARE_BYTE_BUDGET = {16, 4096};

struct RareByte {
    static constexpr const char *Name() { return "the rarest byte"; }
    static const bool VECTOR_ONLY = true;
    // A pattern of one byte is the rare pair's own case.
    static bool Applies(const SearchPlan &plan) { return plan.pattern.length >= 2; }
    template <typename Lanes> static void Ready(SearchPlan &) {}
    template <typename Lanes>
    static StageResult Scan(const unsigned char *text, int from, int length, const SearchPlan &plan, SearchMemory &,
                            Handoff)
    {
        Filter<1> rare = {{plan.pattern.rarest}, 1, RARE_BYTE_BUDGET, false};
        QuietPass<Lanes, 1> pass = {0};
        return FilteredScan<Lanes, 1>(text, from, length - plan.pattern.length, plan.pattern, rare, pass);
    }
};

} // namespace

#endif

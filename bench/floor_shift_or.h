// The bench's floor (search_bench.cpp): the fastest plain shift-or we know how to write for the
// program's width, with no filter and the same cost whatever the data, so that a kernel below it
// has a stage that costs more than having none. Bench code, never in the DLL, but the floor's own
// code is the library's, built here from the same headers, so that the floor every kernel is
// held to is never slower than the one it ends in.
//
// Where the processor has AVX2: the AVX2 kernel's floor
// (queries/search/stages/striped_shift_or_avx2.h), four stripes of the chunk in one vector over the
// codes of the pattern's byte values, what the stripes leave searched in a general register.
// Elsewhere: shift-or in the narrowest general register the state fits, four bytes a step
// (queries/search/stages/shift_or.h). Both take patterns of up to SEARCH_PATTERN_LONGEST bytes, as
// the library does.
#ifndef QZSETUP_BENCH_FLOOR_SHIFT_OR_H
#define QZSETUP_BENCH_FLOOR_SHIFT_OR_H

#include <immintrin.h>

#include <string>

#include "../queries/search/stages/shift_or.h"
// The striped floor alone is built with AVX2, and run only where the processor has it; shift_or.h
// and the intrinsics, included before, keep their own targets.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#include "../queries/search/stages/striped_shift_or_avx2.h"
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace floor_search {

class Floor {
public:
    explicit Floor(const std::string &pattern) : pattern_(pattern), avx2_(__builtin_cpu_supports("avx2"))
    {
        assert(!pattern_.empty() && pattern_.size() <= static_cast<size_t>(SEARCH_PATTERN_LONGEST));
        plan_.pattern = {reinterpret_cast<const unsigned char *>(pattern_.data()), static_cast<int>(pattern_.size()), 0, 0};
        plan_.masksBuilt = false;
        plan_.codeStepsBuilt = false;
        // The tables now, so that no chunk's search pays for them.
        if (avx2_)
            BuildCodeSteps(plan_, 0, CODE_STEP_BYTES_MOST);
        else
            NarrowFloor::Ready(plan_);
    }
    Floor(const Floor &) = delete;
    Floor &operator=(const Floor &) = delete;

    // Whether the chunk holds the pattern.
    bool Search(const unsigned char *chunk, int length) const
    {
        if (length < plan_.pattern.length)
            return false;
        if (avx2_)
            return StripedShiftOr(chunk, 0, length, plan_, Leftover) >= 0;
        return ShiftOrInNarrowest(chunk, 0, length, plan_) >= 0;
    }

private:
    // What the stripes leave: shift-or over masks alone, since the table of steps over codes is
    // laid out for the stripes' steps.
    static int Leftover(const unsigned char *text, int start, int length, const SearchPlan &plan)
    {
        if (plan.pattern.length + 3 <= 32)
            return ShiftOrInRegister<uint32_t>(text, start, length, plan);
        return ShiftOrInRegister<uint64_t>(text, start, length, plan);
    }

    const std::string pattern_; // the plan points into it
    const bool avx2_;
    // Built once; the searches only read it.
    SearchPlan plan_;
};

} // namespace floor_search

#endif

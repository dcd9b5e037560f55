// Shift-or over the rest, bit-parallel: the floor, the chain's last stage, which never gives up.
// How it runs is the kernel's (its Lanes::Floor: shift_or.h, striped_shift_or_sse2.h,
// striped_shift_or_avx2.h).
#ifndef QZSETUP_SHIFT_OR_FLOOR_H
#define QZSETUP_SHIFT_OR_FLOOR_H

#include "stage.h"

namespace {

struct ShiftOrFloor {
    static constexpr const char *Name() { return "shift-or"; }
    static const bool VECTOR_ONLY = false;
    static bool Applies(const SearchPlan &) { return true; }
    template <typename Lanes> static void Ready(SearchPlan &plan) { Lanes::Floor::Ready(plan); }
    template <typename Lanes>
    static StageResult Scan(const unsigned char *text, int from, int length, const SearchPlan &plan, SearchMemory &,
                            Handoff)
    {
        return {Lanes::Floor::Search(text, from, length, plan), -1, 0};
    }
};

} // namespace

#endif

// The rare pair: the starts at which the pattern's two rarest bytes sit at their offsets (one byte
// for a pattern of one), each survivor compared in full. The vector kernels test a vector of starts
// per compare; the portable kernel four starts in 32-bit words, where its only stage before the
// floor.
#ifndef QZSETUP_RARE_PAIR_H
#define QZSETUP_RARE_PAIR_H

#include <stdint.h>

#include "../primitives/bits.h"
#include "filtered_scan.h"
#include "stage.h"

namespace {

// A vector filter's survivor costs a stop, as much as 200 bytes or so of the AVX2 floor:
// make microbench WORKLOAD=near-copies-at LENGTH=15 SEED=78.
const StageBudget RARE_PAIR_BUDGET = {16, 256};
// A portable survivor costs a byte loop, 50 bytes of its floor, and a unit more per
// PORTABLE_AGREED_BYTES agreed: make microbench KERNEL=portable BITS=32 WORKLOAD=slipping LENGTH=23 SEED=27.
const StageBudget PORTABLE_PAIR_BUDGET = {16, 64};
const int PORTABLE_AGREED_BYTES = 16;

// The rare pair, four starts at a time: the first occurrence, or where it gave up.
//
//   for each four starts p from from on, while all four are starts
//       for each start whose rarest and other bytes are the pattern's (a zero byte of each xor)
//           compare it in full: found, return it
//           else work += 1 + the bytes it agreed / PORTABLE_AGREED_BYTES
//           if work > allowance + (p - from) / bytesPerUnit: give way at start + 1
//   compare the last starts, fewer than four, in full
inline StageResult RarePairInWords(const unsigned char *text, int from, int length, const SearchPattern &pattern)
{
    const int last = length - pattern.length; // the last start an occurrence can have
    const uint32_t wantRarest = 0x01010101u * pattern.bytes[pattern.rarest];
    const uint32_t wantOther = 0x01010101u * pattern.bytes[pattern.other];
    int work = 0;
    int position = from;
    // Four starts at a time while all four can begin an occurrence, so no load passes the last byte.
    for (; position + 3 <= last; position += 4) {
        uint32_t hits = ZeroBytes(Load32(text + position + pattern.rarest) ^ wantRarest) &
                        ZeroBytes(Load32(text + position + pattern.other) ^ wantOther);
        while (hits != 0) {
            int start = position + (LowestBit(hits) >> 3);
            const int agreed = Agreement(text + start, pattern);
            if (agreed == pattern.length)
                return {start, -1, 0};
            hits &= hits - 1;
            work += 1 + agreed / PORTABLE_AGREED_BYTES;
            if (OverBudget(PORTABLE_PAIR_BUDGET, work, position - from))
                return {-1, start + 1, 0};
        }
    }
    // The last few starts, fewer than four.
    for (; position <= last; position++) {
        if (Agreement(text + position, pattern) == pattern.length)
            return {position, -1, 0};
    }
    return {-1, -1, 0};
}

struct RarePair {
    static constexpr const char *Name() { return "the rare pair"; }
    static const bool VECTOR_ONLY = false;
    static bool Applies(const SearchPlan &) { return true; }
    template <typename Lanes> static void Ready(SearchPlan &) {}
    template <typename Lanes>
    static StageResult Scan(const unsigned char *text, int from, int length, const SearchPlan &plan, SearchMemory &,
                            Handoff)
    {
        const SearchPattern &pattern = plan.pattern;
        if constexpr (!Lanes::VECTOR) {
            return RarePairInWords(text, from, length, pattern);
        } else {
            const int last = length - pattern.length;
            if (pattern.length == 1) {
                Filter<1> single = {{0}, 1, RARE_PAIR_BUDGET, false};
                QuietPass<Lanes, 1> pass = {0};
                return FilteredScan<Lanes, 1>(text, from, last, pattern, single, pass);
            }
            Filter<PAIR_FILTER_OFFSETS> pair = {{pattern.rarest, pattern.other}, PAIR_FILTER_OFFSETS, RARE_PAIR_BUDGET,
                                                false};
            QuietPass<Lanes, PAIR_FILTER_OFFSETS> pass = {0};
            return FilteredScan<Lanes, PAIR_FILTER_OFFSETS>(text, from, last, pattern, pair, pass);
        }
    }
};

} // namespace

#endif

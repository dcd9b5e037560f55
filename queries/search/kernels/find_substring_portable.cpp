// The search kernel for every i686 processor, built without vector instructions like the rest of
// the library. A filter on the pattern's two rarest bytes tests four starts at a time in 32-bit
// words and compares each survivor in full; once survivors outnumber its budget (data of few
// distinct bytes), the rest is searched bit-parallel (shift-or in general registers, four bytes a
// step: for a pattern of 30 bytes or more in 32-bit code, over codes of pairs of bytes), and so are
// the chunks after it until the next retry. Both stages are linear in the bytes they scan.
#include <stdint.h>

#include "../stages/search_kernels.h"
#include "../stages/shift_or.h"

namespace {

// The rare pair, four starts at a time: the first occurrence, or where it gave up.
//
//   for each four starts p from 0 on, while all four are starts
//       for each start whose rarest and other bytes are the pattern's (a zero byte of each xor)
//           compare it in full: found, return it
//           else work += 1 + the bytes it agreed / PORTABLE_AGREED_BYTES
//           if work > allowance + p / bytesPerUnit: give way at start + 1
//   compare the last starts, fewer than four, in full
StageResult RarePair(const unsigned char *text, int length, const SearchPattern &pattern)
{
    const int last = length - pattern.length; // the last start an occurrence can have
    const uint32_t wantRarest = 0x01010101u * pattern.bytes[pattern.rarest];
    const uint32_t wantOther = 0x01010101u * pattern.bytes[pattern.other];
    int work = 0;
    int position = 0;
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
            if (OverBudget(PORTABLE_PAIR_BUDGET, work, position))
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

} // namespace

int SearchPortable(const unsigned char *text, int length, SearchPlan &plan)
{
    int from = 0;
    if (FirstStage(plan.memory) < STAGE_SHIFT_OR) {
        StageResult pair = RarePair(text, length, plan.pattern);
        if (pair.resume < 0) {
            plan.memory.stage = STAGE_RARE_PAIR;
            return pair.found;
        }
        from = pair.resume;
    }
    plan.memory.stage = STAGE_SHIFT_OR;
    return ShiftOrInNarrowest(text, from, length, plan);
}

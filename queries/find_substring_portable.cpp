// The search kernel for every i686 processor, built without vector instructions like the rest of
// the library. A filter on the pattern's two rarest bytes tests four starts at a time in 32-bit
// words and compares each survivor in full; once survivors outnumber its budget (data of few
// distinct bytes), the rest is searched bit-parallel (shift-or), one byte a step, and so are the
// chunks after it until the next retry. Both stages are linear in the bytes they scan.
#include <stdint.h>

#include "search_kernels.h"

namespace {

// Bit 7 of each byte of the answer is set where that byte of word is zero, and only there.
uint32_t ZeroBytes(uint32_t word)
{
    return ~(((word & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | word) & 0x80808080u;
}

// Shift-or over text[start, length): bit q of the state is 0 while the last q + 1 bytes read equal
// the pattern's first q + 1. Starting afresh at start finds only occurrences that begin there or
// later, which is all the filter left unsearched. The masks leave every bit from the pattern's
// length up clear, so those bits only carry bit length - 1 upwards: after a step of four bytes,
// bits length - 1 to length + 2 tell whether an occurrence ended at each of them. The four masks
// combine apart from the state, which waits on two operations every four bytes rather than two
// every byte. A pattern of up to 29 bytes keeps its state in one 32-bit register.
template <typename State>
int ShiftOr(const unsigned char *text, int start, int length, const SearchPlan &plan)
{
    const int m = plan.pattern.length;
    const uint64_t *masks = plan.masks;
    State state = ~static_cast<State>(0);
    int j = start;
    // A 64-bit state in 32-bit code takes pairs of instructions for every shift: there one byte a
    // step is as quick.
    const bool fourBytes = sizeof(State) <= sizeof(void *);
    for (; fourBytes && j + 4 <= length; j += 4) {
        const State step = static_cast<State>(masks[text[j]]) << 3 | static_cast<State>(masks[text[j + 1]]) << 2 |
                           static_cast<State>(masks[text[j + 2]]) << 1 | static_cast<State>(masks[text[j + 3]]);
        state = state << 4 | step;
        const unsigned ended = static_cast<unsigned>(state >> (m - 1)) & 15;
        if (ended != 15) {
            // Bit d clear: an occurrence ended at byte j + 3 - d; the highest is the earliest.
            int d = 3;
            while ((ended >> d & 1) != 0)
                d--;
            return j + 3 - d - m + 1;
        }
    }
    for (; j < length; j++) {
        state = state << 1 | static_cast<State>(masks[text[j]]);
        if ((state >> (m - 1) & 1) == 0)
            return j - m + 1;
    }
    return -1;
}

int ShiftOrFrom(const unsigned char *text, int start, int length, SearchPlan &plan)
{
    if (!plan.masksBuilt)
        BuildShiftOrMasks(plan);
    if (plan.pattern.length + 3 <= 32)
        return ShiftOr<uint32_t>(text, start, length, plan);
    return ShiftOr<uint64_t>(text, start, length, plan);
}

// The rare pair, four starts at a time: the first occurrence, or where it gave up.
StageResult RarePair(const unsigned char *text, int length, const SearchPattern &pattern)
{
    const int last = length - pattern.length; // the last start an occurrence can have
    const uint32_t wantRarest = 0x01010101u * pattern.bytes[pattern.rarest];
    const uint32_t wantOther = 0x01010101u * pattern.bytes[pattern.other];
    int survivors = 0;
    int position = 0;
    // Four starts at a time while all four can begin an occurrence, so no load passes the last byte.
    for (; position + 3 <= last; position += 4) {
        uint32_t hits = ZeroBytes(Load32(text + position + pattern.rarest) ^ wantRarest) &
                        ZeroBytes(Load32(text + position + pattern.other) ^ wantOther);
        while (hits != 0) {
            int start = position + (LowestBit(hits) >> 3);
            if (Agreement(text + start, pattern) == pattern.length)
                return {start, -1, 0};
            hits &= hits - 1;
            survivors++;
            if (OverBudget(RARE_PAIR_BUDGET, survivors, position))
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
    return ShiftOrFrom(text, from, length, plan);
}

// Shift-or, the floor every kernel ends in: bit-parallel, it never gives up, and it reads each byte
// once. Its masks are built once a call, the first time a chunk needs them; its steps take four
// bytes at a time. The steps in general registers are here; the vector kernels' 32-bit code keeps
// its 64-bit state in a vector register instead (find_substring_sse2.h), with the same steps.
// Everything but the masks' builder has internal linkage, so each kernel keeps its own copy, built
// with its own instructions.
#ifndef QZSETUP_SHIFT_OR_H
#define QZSETUP_SHIFT_OR_H

#include <assert.h>
#include <stdint.h>

#include "find_substring.h"

// Fills plan.masks: bit q of masks[b] is clear where the pattern's byte q is b, and every bit from
// the pattern's length up is clear. Built for the i686 floor (shift_or.cpp), for every kernel.
void BuildShiftOrMasks(SearchPlan &plan);

// Fills plan's codes, codeCount, highNibbles and pairMasks for the AVX2 kernel's floor
// (striped_shift_or_avx2.h), and the masks first where they are not yet built.
void BuildCodePairs(SearchPlan &plan);

namespace {

inline void ReadyShiftOrMasks(SearchPlan &plan)
{
    if (!plan.masksBuilt)
        BuildShiftOrMasks(plan);
}

// After a shift-or step of four bytes from j, bit d of ended clear where an occurrence ended at
// byte j + 3 - d (ended holds some clear bit): the start of the earliest, which ends highest.
inline int EarliestEnded(unsigned ended, int j, int m)
{
    assert((ended & 15) != 15);
    int d = 3;
    while ((ended >> d & 1) != 0)
        d--;
    return j + 3 - d - m + 1;
}

// Shift-or over text[start, length) in a general register: bit q of the state is 0 while the last
// q + 1 bytes read equal the pattern's first q + 1. Starting afresh at start finds only occurrences
// that begin there or later, which is all the stages before left unsearched. The masks leave every
// bit from the pattern's length up clear, so those bits only carry bit length - 1 upwards: after a
// step of four bytes, bits length - 1 to length + 2 tell whether an occurrence ended at each of
// them. The four masks combine apart from the state, which waits on two operations every four bytes
// rather than two every byte. A pattern of up to 29 bytes can keep its state in one 32-bit
// register. The masks must be built.
//
//   state = all ones
//   for each four bytes a, b, c, d from start on
//       state = state << 4 | masks[a] << 3 | masks[b] << 2 | masks[c] << 1 | masks[d]
//       if any of bits m - 1 .. m + 2 is clear: an occurrence ended; return the earliest
//   for each byte left: state = state << 1 | masks[byte]; bit m - 1 clear: it ended there
template <typename State>
inline int ShiftOrInRegister(const unsigned char *text, int start, int length, const SearchPlan &plan)
{
    assert(plan.masksBuilt);
    assert(0 <= start && start <= length);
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
        if (ended != 15)
            return EarliestEnded(ended, j, m);
    }
    for (; j < length; j++) {
        state = state << 1 | static_cast<State>(masks[text[j]]);
        if ((state >> (m - 1) & 1) == 0)
            return j - m + 1;
    }
    return -1;
}

// Shift-or in the narrowest general register the state fits: 32 bits for a pattern of up to 29
// bytes, four bytes a step; 64 bits for a longer one, four bytes a step in 64-bit code and one in
// 32-bit code.
inline int ShiftOrInNarrowest(const unsigned char *text, int start, int length, SearchPlan &plan)
{
    ReadyShiftOrMasks(plan);
    if (plan.pattern.length + 3 <= 32)
        return ShiftOrInRegister<uint32_t>(text, start, length, plan);
    return ShiftOrInRegister<uint64_t>(text, start, length, plan);
}

} // namespace

#endif

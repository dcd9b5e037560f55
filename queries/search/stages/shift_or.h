// Shift-or, the floor every kernel ends in: bit-parallel, it never gives up, and it reads each byte
// once. Its masks are built once a call, by the Ready step of the first stage that needs them; its
// steps take four bytes at a time. The steps in general registers are here, over masks or, for a
// 64-bit state in 32-bit code, over codes of pairs of bytes, and the portable kernel's floor made
// of them (NarrowFloor); the vector kernels' 32-bit code keeps its 64-bit state in a vector
// register instead (words_sse2.h), with the steps over masks.
// Everything but the tables' builders has internal linkage, so each kernel keeps its own copy,
// built with its own instructions.
#ifndef QZSETUP_SHIFT_OR_H
#define QZSETUP_SHIFT_OR_H

#include <assert.h>
#include <stdint.h>

#include "../plan/search_plan.h"

// Fills plan.masks: bit q of masks[b] is clear where the pattern's byte q is b, and every bit from
// the pattern's length up is clear. Built for the i686 floor (shift_or.cpp), for every kernel.
void BuildShiftOrMasks(SearchPlan &plan);

// The most bytes one entry of the table of steps over codes covers.
const int CODE_STEP_BYTES_MOST = 4;

// Fills plan's codes, codeCount, highNibbles, codeStepBytes and codeSteps: steps over
// CODE_STEP_BYTES_MOST bytes where mostBytes (that or 2) allows it and the table has room, else
// over two, with the pattern's first byte at bit firstBit of each step and every bit below it
// clear, and the masks first where they are not yet built: for the AVX2 kernel's floor
// (striped_shift_or_avx2.h, at bit 0, four bytes where it can) and the portable one's in 32-bit
// code (ShiftOrOverCodePairs, at CodePairsFirstBit, two).
void BuildCodeSteps(SearchPlan &plan, int firstBit, int mostBytes);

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
// register; a 64-bit state is for 64-bit code, where its shifts are single instructions. The masks
// must be built.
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
    for (; j + 4 <= length; j += 4) {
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

// Where shift-or over code pairs keeps the pattern's first byte: after two moves of a step, its last
// byte lands in the top four bits.
inline int CodePairsFirstBit(int m)
{
    return 64 - 4 - m + 1;
}

// Shift-or over codes in 32-bit code, for a pattern too long for a 32-bit state. The 64-bit state
// lives in two 32-bit halves, low and high, and moves two bytes at a time: one lookup in the table
// of code pairs gives both bytes' masks, already shifted apart, where two masks of their own would
// take a 64-bit shift each. The high half takes the low half's top two bits itself, a shift and an
// or beside the low half's chain, rather than through shld, whose latency would bound the loop.
// The pattern's first byte is at bit firstBit, so that after two moves its last byte has landed
// in the top four bits: bit 63 - d clear where an occurrence ended at the step's byte d, a compare
// of the high half alone, once every four bytes. The bits below firstBit start clear and stay so,
// as the bits a shift brings in are: a set one would climb into the pattern's bits and hide an
// occurrence that starts within the first firstBit bytes.
//
//   low, high = all ones from bit firstBit up
//   for each four bytes from start on, as two pairs a, b
//       twice: step = codeSteps[codes[a] * codeCount + codes[b]]
//              high = high << 2 | low >> 30 | step's high half;  low = low << 2 | step's low half
//       if any of the top four bits of high is clear: an occurrence ended; return the earliest
//   for each byte left: the 64-bit state moves one byte, with masks[byte] << firstBit; its bit
//   firstBit + m - 1 (60) clear: it ended there
inline int ShiftOrOverCodePairs(const unsigned char *text, int start, int length, const SearchPlan &plan)
{
    assert(0 <= start && start <= length);
    const int m = plan.pattern.length;
    const int firstBit = CodePairsFirstBit(m);
    assert(firstBit >= 0);
    assert(plan.codeStepsBuilt && plan.codeStepBytes == 2);
    const SearchPlan &tables = plan;
    // Each first byte's row of the table, so that no multiply, nor the count of codes, takes a
    // register in the loop: 32-bit code has too few for the state, the bytes and the tables.
    uint16_t rows[256];
    for (int byte = 0; byte < 256; byte++)
        rows[byte] = static_cast<uint16_t>(tables.codes[byte] * tables.codeCount);
    const uint32_t noneEnded = 15u << 28;
    const uint64_t fresh = ~static_cast<uint64_t>(0) << firstBit;
    uint32_t low = static_cast<uint32_t>(fresh);
    uint32_t high = static_cast<uint32_t>(fresh >> 32);
    const unsigned char *at = text + start;
    const unsigned char *const stop = at + ((length - start) & ~3);
    for (; at != stop; at += 4) {
        for (int pair = 0; pair < 4; pair += 2) {
            const uint64_t step = tables.codeSteps[rows[at[pair]] + tables.codes[at[pair + 1]]];
            high = (high << 2 | low >> 30) | static_cast<uint32_t>(step >> 32);
            low = low << 2 | static_cast<uint32_t>(step);
        }
        if (high < noneEnded) {
            int d = 0;
            while ((high >> (31 - d) & 1) != 0)
                d++;
            return static_cast<int>(at - text) + d - m + 1;
        }
    }
    int j = static_cast<int>(at - text);
    uint64_t state = static_cast<uint64_t>(high) << 32 | low;
    const uint64_t lastByte = static_cast<uint64_t>(1) << (firstBit + m - 1);
    for (; j < length; j++) {
        state = state << 1 | tables.masks[text[j]] << firstBit;
        if ((state & lastByte) == 0)
            return j - m + 1;
    }
    return -1;
}

// Shift-or in the narrowest general register the state fits: 32 bits for a pattern of up to 29
// bytes; 64 bits for a longer one, in two halves over codes in 32-bit code. Four bytes a step.
inline int ShiftOrInNarrowest(const unsigned char *text, int start, int length, const SearchPlan &plan)
{
    if (plan.pattern.length + 3 <= 32)
        return ShiftOrInRegister<uint32_t>(text, start, length, plan);
    if (sizeof(void *) == 4)
        return ShiftOrOverCodePairs(text, start, length, plan);
    return ShiftOrInRegister<uint64_t>(text, start, length, plan);
}

// The portable kernel's floor: its tables, readied before it first runs, and its search.
struct NarrowFloor {
    static void Ready(SearchPlan &plan)
    {
        ReadyShiftOrMasks(plan);
        if (sizeof(void *) == 4 && plan.pattern.length + 3 > 32 && !plan.codeStepsBuilt)
            BuildCodeSteps(plan, CodePairsFirstBit(plan.pattern.length), 2);
    }
    static int Search(const unsigned char *text, int start, int length, const SearchPlan &plan)
    {
        return ShiftOrInNarrowest(text, start, length, plan);
    }
};

} // namespace

#endif

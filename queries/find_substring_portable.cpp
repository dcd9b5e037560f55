// The search kernel for every i686 processor, built without vector instructions like the rest of
// the library. A filter on the pattern's two rarest bytes tests four starts at a time in 32-bit
// words and compares each survivor in full; once survivors outnumber its budget (data of few
// distinct bytes), the rest is searched bit-parallel (shift-or), one byte a step. Both stages are
// linear in the bytes they scan.
#include <stdint.h>

#include "search_kernels.h"

namespace {

uint32_t Load32(const unsigned char *at)
{
    uint32_t word;
    __builtin_memcpy(&word, at, sizeof word); // one unaligned load on x86
    return word;
}

// Bit 7 of each byte of the answer is set where that byte of word is zero, and only there.
uint32_t ZeroBytes(uint32_t word)
{
    return ~(((word & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | word) & 0x80808080u;
}

// Shift-or over text[start, length): bit q of the state is 0 while the last q + 1 bytes read equal
// the pattern's first q + 1. Starting afresh at start finds only occurrences that begin there or
// later, which is all the filter left unsearched. A pattern of up to 32 bytes keeps its state in
// one 32-bit register.
template <typename State>
int ShiftOr(const unsigned char *text, int start, int length, const SearchPattern &pattern)
{
    State masks[256];
    for (int byte = 0; byte < 256; byte++)
        masks[byte] = ~static_cast<State>(0);
    for (int q = 0; q < pattern.length; q++)
        masks[pattern.bytes[q]] &= ~(static_cast<State>(1) << q);
    const State found = static_cast<State>(1) << (pattern.length - 1);
    State state = ~static_cast<State>(0);
    for (int j = start; j < length; j++) {
        state = (state << 1) | masks[text[j]];
        if ((state & found) == 0)
            return j - pattern.length + 1;
    }
    return -1;
}

int ShiftOrFrom(const unsigned char *text, int start, int length, const SearchPattern &pattern)
{
    if (pattern.length <= 32)
        return ShiftOr<uint32_t>(text, start, length, pattern);
    return ShiftOr<uint64_t>(text, start, length, pattern);
}

} // namespace

int SearchPortable(const unsigned char *text, int length, const SearchPattern &pattern)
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
            int start = position + (__builtin_ctz(hits) >> 3);
            if (Agreement(text + start, pattern) == pattern.length)
                return start;
            hits &= hits - 1;
            survivors++;
            if (OverBudget(RARE_PAIR_BUDGET, survivors, position))
                return ShiftOrFrom(text, start + 1, length, pattern);
        }
    }
    // The last few starts, fewer than four.
    for (; position <= last; position++) {
        if (Agreement(text + position, pattern) == pattern.length)
            return position;
    }
    return -1;
}

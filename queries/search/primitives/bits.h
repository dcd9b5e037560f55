// The bit helpers of the search: the lowest and highest set bit of a word, an unaligned load of
// four bytes, and the byte masks the filters and the tables are built from. Scalar code alone, and
// internal linkage, so that a kernel that includes it keeps its own copy, built with its own
// instructions (stages/stage.h says why).
#ifndef QZSETUP_BITS_H
#define QZSETUP_BITS_H

#include <assert.h>
#include <stdint.h>

namespace {

// The lowest set bit of a nonzero word. Written as rep bsf, which processors with BMI1 run as
// tzcnt (bsf is slow on some of them) and older ones as bsf: the same answer for nonzero words.
inline int LowestBit(uint32_t bits)
{
    assert(bits != 0);
    uint32_t at;
    __asm__("rep bsf %1, %0" : "=r"(at) : "rm"(bits) : "cc");
    return static_cast<int>(at);
}

inline uint32_t Load32(const unsigned char *at)
{
    uint32_t word;
    __builtin_memcpy(&word, at, sizeof word); // one unaligned load on x86
    return word;
}

// The lowest set bit of a nonzero 64-bit word, without a branch on which half holds it.
inline int LowestBit64(uint64_t bits)
{
    assert(bits != 0);
    if (sizeof(void *) == 8) {
        uint64_t at;
        __asm__("rep bsf %1, %0" : "=r"(at) : "rm"(bits) : "cc");
        return static_cast<int>(at);
    }
    const uint32_t low = static_cast<uint32_t>(bits);
    const uint32_t high = static_cast<uint32_t>(bits >> 32);
    // low's lowest bit where low has one; else 31, and the high half's lowest bit counts from 32.
    return LowestBit(low | 1u << 31) + (low == 0) * (1 + LowestBit(high | 1u << 31));
}

// The highest set bit of a nonzero word (bsr: no instruction every processor with the kernel's
// vectors has does better).
inline int HighestBit(uint32_t bits)
{
    assert(bits != 0);
    return 31 - __builtin_clz(bits);
}

// The highest set bit of a nonzero 64-bit word, without a branch on which half holds it.
inline int HighestBit64(uint64_t bits)
{
    assert(bits != 0);
    if (sizeof(void *) == 8)
        return 63 - __builtin_clzll(bits);
    const uint32_t high = static_cast<uint32_t>(bits >> 32);
    const int inHigh = 32 + HighestBit(high | 1);
    const int inLow = HighestBit(static_cast<uint32_t>(bits) | 1);
    const int useHigh = -static_cast<int>(high != 0);
    return (inHigh & useHigh) | (inLow & ~useHigh);
}

// Bit 7 of each byte of the answer is set where that byte of word is zero, and only there.
inline uint32_t ZeroBytes(uint32_t word)
{
    return ~(((word & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | word) & 0x80808080u;
}

// 0xFF in each byte where word's byte is not zero, else 0.
inline uint32_t NonzeroBytes(uint32_t word)
{
    uint32_t bytes = 0;
    for (int i = 0; i < 4; i++) {
        if ((word >> (8 * i) & 0xFF) != 0)
            bytes |= 0xFFu << (8 * i);
    }
    return bytes;
}

// The set bits of a word.
inline int CountBits(uint64_t bits)
{
    int count = 0;
    for (; bits != 0; bits &= bits - 1)
        count++;
    return count;
}

} // namespace

#endif

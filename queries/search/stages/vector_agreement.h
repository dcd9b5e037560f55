// Survivors of the vector kernels' filters compared in full a vector at a time, rather than a byte
// at a time: on data that agrees with the pattern far into it (near-copies of it, runs of its own
// bytes), a survivor that fails late then costs a few compares, not a loop of tens of bytes with a
// branch each. Written over the kernel's Lanes, as the stages are.
#ifndef QZSETUP_VECTOR_AGREEMENT_H
#define QZSETUP_VECTOR_AGREEMENT_H

#include <assert.h>
#include <stdint.h>

#include "../primitives/bits.h"
#include "stage.h"

namespace {

// The pattern in vectors, zeros past its end.
template <typename Lanes> struct PatternVectors {
    static const int MOST = (SEARCH_PATTERN_LONGEST + Lanes::VECTOR_BYTES - 1) / Lanes::VECTOR_BYTES;
    typename Lanes::Vector bytes[MOST];
    uint32_t within[MOST]; // a bit for each byte of each vector that lies within the pattern
    int count;             // vectors the pattern takes
    int length;            // the pattern's
#ifndef NDEBUG
    // The end of the bytes the compares below may read, which only the assertions look at.
    mutable const unsigned char *readable = nullptr;
    void ReadableUpTo(const unsigned char *end) const { readable = end; }
    // Whether the Reach() bytes of a compare at at lie before that end.
    bool Readable(const unsigned char *at) const { return readable != nullptr && at + Reach() <= readable; }
#endif

    // Out of line, as the compare below: one copy serves every filter of the kernel.
    __attribute__((noinline)) explicit PatternVectors(const SearchPattern &from)
        : count((from.length + Lanes::VECTOR_BYTES - 1) / Lanes::VECTOR_BYTES), length(from.length)
    {
        unsigned char padded[MOST * Lanes::VECTOR_BYTES] = {};
        for (int q = 0; q < length; q++)
            padded[q] = from.bytes[q];
        for (int v = 0; v < MOST; v++) {
            bytes[v] = Lanes::Load(padded + v * Lanes::VECTOR_BYTES);
            const int inside = length - v * Lanes::VECTOR_BYTES;
            within[v] = inside >= Lanes::VECTOR_BYTES ? Lanes::ALL_BITS : inside > 0 ? (1u << inside) - 1 : 0;
        }
    }
    // The bytes from a start that a compare reads.
    int Reach() const { return count * Lanes::VECTOR_BYTES; }
    // Agreement (stage.h) of the bytes at at, of which Reach() must be readable.
    __attribute__((noinline)) int Agreement(const unsigned char *at) const
    {
        assert(Readable(at));
        for (int v = 0; v < count; v++) {
            const uint32_t differ =
                ~Lanes::Bits(Lanes::Equal(Lanes::Load(at + v * Lanes::VECTOR_BYTES), bytes[v])) & Lanes::ALL_BITS;
            if (differ != 0) {
                const int q = v * Lanes::VECTOR_BYTES + LowestBit(differ);
                return q < length ? q : length;
            }
        }
        return length;
    }
    // Whether the bytes at at, of which Reach() must be readable, are an occurrence: every vector
    // compared, with no branch on where the bytes differ, for a compare whose answer the code
    // after it need not wait for.
    bool OccursAt(const unsigned char *at) const
    {
        assert(Readable(at));
        uint32_t differ = 0;
        for (int v = 0; v < count; v++)
            differ |= ~Lanes::Bits(Lanes::Equal(Lanes::Load(at + v * Lanes::VECTOR_BYTES), bytes[v])) & within[v];
        return differ == 0;
    }
};

} // namespace

#endif

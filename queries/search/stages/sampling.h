// Sampling, the vector kernels' first stage, for long patterns: eight bytes every length - 7, which
// every occurrence holds whole; a sample whose bytes differ where every piece of the pattern agrees
// is passed over at once, any other is looked up among the pattern's eight-byte pieces, and each
// piece it may be is compared in full.
#ifndef QZSETUP_SAMPLING_H
#define QZSETUP_SAMPLING_H

#include <assert.h>
#include <stdint.h>

#include "../primitives/bits.h"
#include "stage.h"

// The shortest pattern sampling takes (docs/tuning.md): make microbench WORKLOAD=text
// TEXT=Installation.
const int SAMPLING_SHORTEST = 23;
const int SAMPLE_BYTES = 8;
// A unit of work is a survivor compared or a sample looked up among the pieces, which costs a stop
// of the sampler, as a filter's survivor does: make microbench WORKLOAD=letters-1 LENGTH=23.
const StageBudget SAMPLING_BUDGET = {16, 256};

// Fills sampling's tables in plan: the pieces of the pattern by hash, and the bytes every piece of
// each parity holds in common. Built for the i686 floor (sampling.cpp), for both vector kernels.
void BuildSamplePieces(SearchPlan &plan);

namespace {

// Which entry of SearchPlan::pieces eight bytes fall in, given as their low and high four bytes;
// the multipliers are xxHash's, set against no others (docs/tuning.md).
inline uint32_t SampleHash(uint32_t low, uint32_t high)
{
    return ((low * 0x9E3779B1u) ^ (high * 0x85EBCA77u)) >> (32 - SAMPLE_HASH_BITS);
}

// The sample's first test, on its eight bytes: whether they can be a piece. A spread text has a
// space at every odd offset, so every piece has spaces at every other byte; that test takes
// constants alone, and the loop keeps its registers for the text.
struct SpreadSampleTest {
    bool Passes(const unsigned char *at) const
    {
        if (sizeof(void *) == 8) {
            uint64_t word;
            __builtin_memcpy(&word, at, sizeof word);
            const uint64_t spaces = word ^ 0x2020202020202020u;
            return (spaces & 0xFF00FF00FF00FF00u) == 0 || (spaces & 0x00FF00FF00FF00FFu) == 0;
        }
        const uint32_t spaces = (Load32(at) ^ 0x20202020u) | (Load32(at + 4) ^ 0x20202020u);
        return (spaces & 0xFF00FF00u) == 0 || (spaces & 0x00FF00FFu) == 0;
    }
};

// Any other pattern: the bytes its pieces of each parity hold in common (SearchPlan::sameMask), in
// the sample's low four bytes.
struct PlanSampleTest {
    uint32_t evenMask, even, oddMask, odd;
    bool Passes(const unsigned char *at) const
    {
        const uint32_t low = Load32(at);
        return (low & evenMask) == even || (low & oddMask) == odd;
    }
};

// The first sample from s on, up to stop, that passes the test, or one past stop; two samples a
// turn. Out of line, so that its few values keep to registers.
template <typename Test>
__attribute__((noinline)) int NextSample(const Test &test, const unsigned char *text, int s, int stop, int step)
{
    for (; s + step <= stop; s += 2 * step) {
        if (test.Passes(text + s))
            return s;
        if (test.Passes(text + s + step))
            return s + step;
    }
    if (s <= stop && test.Passes(text + s))
        return s;
    return stop + 1;
}

// Every piece of the pattern the sample at s may be, compared in full where it would begin, the
// earliest first: the occurrence's start, or -1. Counts the compares in survivors. Kept out of line;
// inline only for sampling.cpp, which includes it without a call.
inline __attribute__((noinline)) int SampleCandidates(const unsigned char *text, int s, int last,
                                                      const SearchPlan &plan, int &survivors, int &mismatch)
{
    assert(plan.piecesBuilt);
    const uint32_t low = Load32(text + s);
    const uint32_t high = Load32(text + s + 4);
    if (((low & plan.sameMask[0][0]) != plan.sameValue[0][0] || (high & plan.sameMask[0][1]) != plan.sameValue[0][1]) &&
        ((low & plan.sameMask[1][0]) != plan.sameValue[1][0] || (high & plan.sameMask[1][1]) != plan.sameValue[1][1]))
        return -1;
    const uint64_t offsets = plan.pieces[SampleHash(low, high)];
    // The highest offset first: the earliest start.
    for (int half = 1; half >= 0; half--) {
        uint32_t bits = static_cast<uint32_t>(offsets >> (32 * half));
        while (bits != 0) {
            const int bit = HighestBit(bits);
            bits &= ~(1u << bit);
            const int start = s - (32 * half + bit);
            if (start > last)
                continue;
            survivors++;
            const int agreed = Agreement(text + start, plan.pattern);
            if (agreed == plan.pattern.length)
                return start;
            mismatch = agreed;
        }
    }
    return -1;
}

// Finds the samples that pass the first test, in order: Next gives the first from s on, up to
// stop, or one past stop. For spread texts by constants, as the kernel's Lanes::NextSpread does it;
// for any other pattern, by the plan's test.
template <typename Lanes> struct SpreadSampler {
    int step;
    int Next(const unsigned char *text, int s, int stop) const { return Lanes::NextSpread(text, s, stop, step); }
};

struct PlanSampler {
    PlanSampleTest test;
    int step;
    int Next(const unsigned char *text, int s, int stop) const { return NextSample(test, text, s, stop, step); }
};

// Sampling over the starts from..length - m. The sample at s is the only one that lies whole in an
// occurrence at any start after the sample before it and up to s, so once it is looked at, every
// start up to s is searched, and the stage may give up there.
//
//   for s = from + m - 8, step m - 7, up to length - 8
//       s = the first sample from s on that passes the first test (the spacing of a spread text,
//           or the bytes every piece holds)
//       for each piece o of the pattern the sample hashes to, the last piece first
//           compare the text at s - o in full: found, return it; else survivors++
//       looked++
//       if survivors + looked > allowance + (s - from) / bytesPerUnit: give way at s + 1
template <typename Sampler>
StageResult SampleWith(const Sampler &sampler, const unsigned char *text, int from, int length, const SearchPlan &plan)
{
    const int m = plan.pattern.length;
    const int last = length - m;
    const int step = m - (SAMPLE_BYTES - 1);
    const int stop = length - SAMPLE_BYTES; // the last sample lies within the bytes
    int survivors = 0;
    int mismatch = 0;
    int looked = 0; // samples looked up: on data every sample passes, the lookups are the work
    for (int s = from + m - SAMPLE_BYTES; (s = sampler.Next(text, s, stop)) <= stop; s += step) {
        const int found = SampleCandidates(text, s, last, plan, survivors, mismatch);
        if (found >= 0)
            return {found, -1, 0};
        looked++;
        if (OverBudget(SAMPLING_BUDGET, survivors + looked, s - from))
            return {-1, s + 1, mismatch};
    }
    return {-1, -1, 0};
}

// The stage.
struct Sampling {
    static constexpr const char *Name() { return "sampling"; }
    static const bool VECTOR_ONLY = true;
    static bool Applies(const SearchPlan &plan) { return plan.pattern.length >= SAMPLING_SHORTEST; }
    template <typename Lanes> static void Ready(SearchPlan &plan)
    {
        if (!plan.piecesBuilt)
            BuildSamplePieces(plan);
    }
    template <typename Lanes>
    static StageResult Scan(const unsigned char *text, int from, int length, const SearchPlan &plan, SearchMemory &,
                            Handoff)
    {
        assert(plan.pattern.length >= SAMPLING_SHORTEST);
        const int step = plan.pattern.length - (SAMPLE_BYTES - 1);
        if (plan.spread) {
            SpreadSampler<Lanes> sampler = {step};
            return SampleWith(sampler, text, from, length, plan);
        }
        PlanSampler sampler = {{plan.sameMask[0][0], plan.sameValue[0][0], plan.sameMask[1][0], plan.sameValue[1][0]},
                               step};
        return SampleWith(sampler, text, from, length, plan);
    }
};

} // namespace

#endif

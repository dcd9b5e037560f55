// The stages of the vector kernels, written once over the width of a vector register: included by
// the SSE2 and AVX2 kernels, each built with its own instruction set and each passing its own
// Lanes (its instruction set's primitives, vector_sse2.h or vector_avx2.h, and its own choices,
// below), and by adaptive_search.cpp, which builds their tables. Everything here but the tables' builder has internal linkage, so each
// kernel keeps its own copy.
//
// The stages in order (search_kernels.h says why the chain is linear):
// - sampling, for long patterns: eight bytes every length - 7, which every occurrence holds whole;
//   a sample whose bytes differ where every piece of the pattern agrees is passed over at once, any
//   other is looked up among the pattern's eight-byte pieces, and each piece it may be is compared;
// - the rarest byte alone, a vector of starts per compare, while it is all but absent from the
//   data, each survivor compared in full (this and the filters after it: a vector at a time; the
//   wide filter of the AVX2 kernel, once survivors come often, compares them on the way, in 64-bit
//   code the lowest and highest of each block and in 32-bit code the lowest of each vector, so
//   that near-copies of the pattern, which pass once a copy, cost a compare or two a block);
// - the rare pair (one byte for a pattern of one): the starts at which the pattern's two rarest
//   bytes sit at their offsets, a vector of starts per compare, each survivor compared in full;
// - the learning pair: the rarest byte and an offset at which survivors differed from the pattern,
//   learnt afresh from each survivor, so periodic data that agrees with the pattern at the filtered
//   bytes soon stops passing;
// - the wide filter: eight offsets, the two rare bytes and those at which the pattern disagrees
//   with itself moved by each shift kept, the others learnt the same way;
// - gap, for patterns of at most three byte values: only the stretches made of those values and at
//   least the pattern's length long can hold it (for a pattern of a short period, stretches that
//   also repeat it, its length less the period long), and only they are searched, by shift-or;
// - shift-or over the rest, bit-parallel: the floor, which never gives up; the kernel's Lanes
//   says how (in the SSE2 kernel two stripes of the bytes at once, in the AVX2 kernel four).
//
// What a kernel's Lanes gives, from its instruction set's primitives:
// - Vector, a vector register, of VECTOR_BYTES bytes; ALL_BITS, a bit for each byte of a Vector;
// - Load (unaligned), Splat (a byte in every lane), Equal (0xFF in each lane where two vectors
//   agree), And, Or, and Bits (bit i set where lane i is 0xFF);
// and from the kernel's own file:
// - BLOCK_BYTES, the starts the filters test before they look for a survivor among them;
//   COMPARES_LONE, whether the filters compare lone survivors on the way (QuietOrLone);
// - NextSpread, sampling's first test for a spread text over the samples from s on;
// - ShiftOr, the floor, over text[start, length); QuickFloor, whether for this pattern it outruns
//   the wide filter on data where that filter's survivors come at all often;
// - Recent, gap's bits of its last two spans.
#ifndef QZSETUP_ADAPTIVE_SEARCH_H
#define QZSETUP_ADAPTIVE_SEARCH_H

#include <assert.h>
#include <stdint.h>

#include "search_kernels.h"
#include "shift_or.h"
#include "vector_agreement.h"

// Fills sampling's tables in plan: the pieces of the pattern by hash, and the bytes every piece of
// each parity holds in common. Once a call, built for the i686 floor (adaptive_search.cpp), for
// both kernels.
void BuildSamplePieces(SearchPlan &plan);
// Fills plan's cover and coverCount for the wide filter, once a call (adaptive_search.cpp).
void BuildShiftCover(SearchPlan &plan);

namespace {

// A filter on OFFSETS offsets of the pattern; those from kept on are replaced, in turn, by offsets
// at which survivors differed from the pattern.
template <int OFFSETS> struct Filter {
    int offsets[OFFSETS];
    int kept;
    StageBudget budget;
    bool comparesLone; // survivors compared on the way once they come often (QuietOrLone)
    // In: survivors came often in the scan before, so the pass on the way begins at once. Out, once
    // the scan reaches the chunk's end: whether they came often in this one.
    bool often;
};

// Whether survivors, met in a scan of so many bytes, came often enough for the pass on the way.
inline bool SurvivorsOften(int met, int scanned)
{
    return met >= LONE_SURVIVORS_FEWEST && met * LONE_SURVIVOR_BYTES > scanned;
}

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
// inline only for adaptive_search.cpp, which includes it without a call.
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

template <typename Lanes> StageResult Sampling(const unsigned char *text, int from, int length, SearchPlan &plan)
{
    assert(plan.pattern.length >= SAMPLING_SHORTEST);
    if (!plan.piecesBuilt)
        BuildSamplePieces(plan);
    const int step = plan.pattern.length - (SAMPLE_BYTES - 1);
    if (plan.spread) {
        SpreadSampler<Lanes> sampler = {step};
        return SampleWith(sampler, text, from, length, plan);
    }
    PlanSampler sampler = {{plan.sameMask[0][0], plan.sameValue[0][0], plan.sameMask[1][0], plan.sameValue[1][0]}, step};
    return SampleWith(sampler, text, from, length, plan);
}

// The starts among the vector's from at at whose OFFSETS offsets the wanted bytes are.
template <typename Lanes, int OFFSETS>
inline typename Lanes::Vector Survivors(const unsigned char *const *at, int position,
                                        const typename Lanes::Vector *wanted)
{
    typename Lanes::Vector all = Lanes::Equal(Lanes::Load(at[0] + position), wanted[0]);
#pragma GCC unroll 8
    for (int k = 1; k < OFFSETS; k++)
        all = Lanes::And(all, Lanes::Equal(Lanes::Load(at[k] + position), wanted[k]));
    return all;
}

// The first position from position on, up to stop, at which a block of starts holds a survivor,
// or the first after stop. Out of line, so that its values keep to registers whatever the code
// around it needs: all of them for one or two offsets, even in 32-bit code; in 32-bit code, the
// wide filter's eight pointers and eight vectors do not all fit.
//
//   for each block of BLOCK_BYTES starts from position on, up to stop
//       any = the or, over the block's vectors, of the and over the offsets of (bytes == wanted)
//       if any lane of any is set: return the block's position
//   return the first position past stop
template <typename Lanes, int OFFSETS>
__attribute__((noinline)) int QuietUntil(const unsigned char *const *from, int position, int stop,
                                         const typename Lanes::Vector *compare)
{
    typedef typename Lanes::Vector Vector;
    Vector wanted[OFFSETS];
    const unsigned char *at[OFFSETS];
    for (int k = 0; k < OFFSETS; k++) {
        wanted[k] = compare[k];
        at[k] = from[k];
    }
    for (; position <= stop; position += Lanes::BLOCK_BYTES) {
        Vector any = Survivors<Lanes, OFFSETS>(at, position, wanted);
#pragma GCC unroll 4
        for (int v = Lanes::VECTOR_BYTES; v < Lanes::BLOCK_BYTES; v += Lanes::VECTOR_BYTES)
            any = Lanes::Or(any, Survivors<Lanes, OFFSETS>(at, position + v, wanted));
        if (Lanes::Bits(any) != 0)
            break;
    }
    return position;
}

// QuietUntil, with survivors compared in full on the way and the compares' answers taken without a
// branch on whether the block held any: on data where a block seldom holds more than one or two
// (near-copies of the pattern pass only where a copy starts), the scan runs on through them at the
// blocks' pace, where stopping at each would cost a mispredicted branch and a restart. In 64-bit
// code the block's survivors are one word, and its lowest and highest are compared (a block of 64
// starts holds two starts of copies 33 bytes long or more); in 32-bit code, where such a word takes
// a pair of registers the loop cannot spare, each vector's lowest (a vector of 32 starts holds one
// start of such copies). The first position from position on, up to stop, whose block holds more
// survivors than that, or one past stop; found is set to a survivor so compared that is an
// occurrence, and the position is its block's; lone counts the survivors so compared. The bytes of
// a whole compare of every start up to stop + BLOCK_BYTES - 1 must be readable. It takes the first
// OFFSETS of the filter's offsets (search_kernels.h, LONE_FILTER_OFFSETS, says which). Why 32-bit
// code takes each vector's lowest (docs/tuning.md): make microbench BITS=32 WORKLOAD=near-copies
// LENGTH=55 SEED=109.
//
//   for each block of BLOCK_BYTES starts from position on, up to stop
//       bits = the survivors of each vector of the block (Survivors)
//       64-bit code: word = the block's bits
//           compare its lowest survivor, and its highest where it holds exactly two, in full
//           either an occurrence: found = the earliest such, stop here
//           three survivors or more: stop here
//       32-bit code: compare each vector's lowest survivor in full
//           an occurrence, or a vector of two survivors or more: stop here, found = the first
//           vector's occurrence unless a vector of two or more comes before it
//       lone += the survivors compared
//   return the block stopped at, or the first position past stop
template <typename Lanes, int OFFSETS>
__attribute__((noinline)) int QuietOrLone(const unsigned char *text, const unsigned char *const *from, int position,
                                          int stop, const typename Lanes::Vector *compare,
                                          const PatternVectors<Lanes> &whole, int &found, int &lone)
{
    typedef typename Lanes::Vector Vector;
    const int vectors = Lanes::BLOCK_BYTES / Lanes::VECTOR_BYTES;
    static_assert(Lanes::BLOCK_BYTES <= 64 && Lanes::VECTOR_BYTES <= 32, "a block's survivors fit a 64-bit word");
    assert(position > stop || whole.Readable(text + stop + Lanes::BLOCK_BYTES - 1));
    Vector wanted[OFFSETS];
    const unsigned char *at[OFFSETS];
    for (int k = 0; k < OFFSETS; k++) {
        wanted[k] = compare[k];
        at[k] = from[k];
    }
    int passed = 0;
    for (; position <= stop; position += Lanes::BLOCK_BYTES) {
        uint32_t bits[vectors];
#pragma GCC unroll 4
        for (int v = 0; v < vectors; v++)
            bits[v] = Lanes::Bits(Survivors<Lanes, OFFSETS>(at, position + v * Lanes::VECTOR_BYTES, wanted));
        if constexpr (sizeof(void *) == 8) {
            uint64_t word = 0;
            for (int v = 0; v < vectors; v++)
                word |= uint64_t(bits[v]) << (v * Lanes::VECTOR_BYTES);
            const uint64_t beyondLowest = word & (word - 1);
            const uint64_t beyondTwo = beyondLowest & (beyondLowest - 1);
            // With no survivor, a start of the block all the same, its answer unused.
            const int lowest = position + LowestBit64(word | uint64_t(1) << (Lanes::BLOCK_BYTES - 1));
            const int highest = position + HighestBit64(word | 1);
            const bool lowestFound = whole.OccursAt(text + lowest) & (word != 0);
            // The highest counts only as the second of two: with more, one between may come first.
            const bool highestFound = whole.OccursAt(text + highest) & (beyondLowest != 0) & (beyondTwo == 0);
            if (__builtin_expect(lowestFound | highestFound, 0)) {
                found = lowestFound ? lowest : highest;
                break;
            }
            if (beyondTwo != 0)
                break;
            passed += (word != 0) + (beyondLowest != 0);
        } else {
            bool many = false;  // a vector with two survivors or more
            int occurrence = 0; // a bit for each vector whose lowest survivor is an occurrence
            int survivors = 0;
#pragma GCC unroll 4
            for (int v = 0; v < vectors; v++) {
                const int lowest =
                    position + v * Lanes::VECTOR_BYTES + LowestBit(bits[v] | 1u << (Lanes::VECTOR_BYTES - 1));
                occurrence |= (whole.OccursAt(text + lowest) & (bits[v] != 0)) << v;
                many |= (bits[v] & (bits[v] - 1)) != 0;
                survivors += bits[v] != 0;
            }
            if (__builtin_expect(occurrence != 0 || many, 0)) {
                // The first occurrence is found, unless a vector before its own held a survivor
                // not compared: the block is then searched a survivor at a time.
                for (int v = 0; v < vectors; v++) {
                    if ((occurrence >> v & 1) != 0)
                        found = position + v * Lanes::VECTOR_BYTES + LowestBit(bits[v]);
                    if ((occurrence >> v & 1) != 0 || (bits[v] & (bits[v] - 1)) != 0)
                        break;
                }
                break;
            }
            passed += survivors;
        }
    }
    lone += passed;
    return position;
}

// Searches the starts from..last through the filter, which learns as it goes: each time it learns,
// the compare vectors are made afresh.
//
//   for each vector of starts p from from on, while the vector's starts are all starts
//       if the filter compares lone survivors (the wide one, where the kernel does and its floor
//       is not quick), and survivors, charged or passed, came one every LONE_SURVIVOR_BYTES or
//       more often (counting LONE_SURVIVORS_FEWEST from the start where they came so in the
//       chunk before):
//           skip whole blocks while their survivors are few, comparing those on the way in full
//           (QuietOrLone: in 64-bit code a block's lowest and highest, up to a block of three; in
//           32-bit code each vector's lowest, up to a vector of two): found, return it; else
//           passed++ for each (in 32-bit code, for a pattern of LONE_FEW_OFFSETS_SHORTEST bytes
//           or more, survivors of the first LONE_FILTER_OFFSETS offsets)
//       else skip whole blocks while no start of them has the wanted bytes at every offset
//           (QuietUntil)
//       for each start of the vector at p that has them, lowest first
//           compare it in full: found, return it; else survivors++
//           if survivors > allowance + (p - from) / bytesPerUnit: give way at start + 1
//           a learning filter takes the offset where it differed, if new, in place of the oldest
//           it learnt (the offsets before kept stay)
//   compare the last starts, fewer than a vector, in full
template <typename Lanes, int OFFSETS>
StageResult FilteredScan(const unsigned char *text, int from, int last, const SearchPattern &pattern,
                         Filter<OFFSETS> &filter)
{
    typedef typename Lanes::Vector Vector;
    const int lanes = Lanes::VECTOR_BYTES;
    int survivors = 0; // charged to the budget
    int passed = filter.often ? LONE_SURVIVORS_FEWEST : 0; // lone survivors passed on the way
    int slot = filter.kept;
    int position = from;
    Vector wanted[OFFSETS];
    const unsigned char *at[OFFSETS];
    bool learnt = true;
    const PatternVectors<Lanes> whole(pattern);
#ifndef NDEBUG // for the assertions alone, as in Gap
    whole.ReadableUpTo(text + last + pattern.length);
#endif
    const int lastWhole = last + pattern.length - whole.Reach(); // the last start compared by vectors
    const int lastLone = lastWhole - (Lanes::BLOCK_BYTES - 1);   // the last block QuietOrLone takes
    // A vector of starts at a time while all can begin an occurrence, so no load passes the last
    // byte; a block of several vectors at a time while none survives, the usual case; once
    // survivors come often, a block at a time through those that hold one.
    while (position + lanes - 1 <= last) {
        if (learnt) {
            for (int k = 0; k < OFFSETS; k++) {
                assert(0 <= filter.offsets[k] && filter.offsets[k] < pattern.length);
                wanted[k] = Lanes::Splat(pattern.bytes[filter.offsets[k]]);
                at[k] = text + filter.offsets[k];
            }
            learnt = false;
        }
        // Only the wide filter, the last: survivors passed on the way are never charged, so a filter
        // that did so would never give way to the one after it, which may learn to pass them over.
        const int met = survivors + passed; // charged or not
        const bool lone = Lanes::COMPARES_LONE && OFFSETS == WIDE_FILTER_OFFSETS && filter.comparesLone &&
                          position <= lastLone && SurvivorsOften(met, position - from);
        if constexpr (Lanes::COMPARES_LONE && OFFSETS == WIDE_FILTER_OFFSETS) {
            if (lone) {
                int found = -1;
                if (sizeof(void *) == 4 && pattern.length >= LONE_FEW_OFFSETS_SHORTEST)
                    position = QuietOrLone<Lanes, LONE_FILTER_OFFSETS>(text, at, position, lastLone, wanted, whole,
                                                                       found, passed);
                else
                    position = QuietOrLone<Lanes, OFFSETS>(text, at, position, lastLone, wanted, whole, found, passed);
                if (found >= 0)
                    return {found, -1, 0};
            }
        }
        if (!lone || position > lastLone)
            position = QuietUntil<Lanes, OFFSETS>(at, position, last - (Lanes::BLOCK_BYTES - 1), wanted);
        if (position + lanes - 1 > last)
            break;
        uint32_t bits = Lanes::Bits(Survivors<Lanes, OFFSETS>(at, position, wanted));
        while (bits != 0) {
            const int start = position + LowestBit(bits);
            const int agreed = start <= lastWhole ? whole.Agreement(text + start) : Agreement(text + start, pattern);
            if (agreed == pattern.length)
                return {start, -1, 0};
            bits &= bits - 1;
            survivors++;
            if (OverBudget(filter.budget, survivors, position - from))
                return {-1, start + 1, agreed};
            bool known = false;
            for (int k = 0; k < OFFSETS; k++)
                known = known || filter.offsets[k] == agreed;
            // The rest of this vector's survivors passed the filter as it was: they are compared
            // in full all the same.
            if (filter.kept < OFFSETS && !known) {
                filter.offsets[slot] = agreed;
                slot = slot == OFFSETS - 1 ? filter.kept : slot + 1;
                learnt = true;
            }
        }
        position += lanes;
    }
    filter.often = SurvivorsOften(survivors + passed, position - from);
    // The last few starts, fewer than a vector.
    for (; position <= last; position++) {
        if (Agreement(text + position, pattern) == pattern.length)
            return {position, -1, 0};
    }
    return {-1, -1, 0};
}

// How many entries an array has, from its type.
template <typename T, int N> constexpr int CountOf(const T (&)[N])
{
    return N;
}

// Fills a filter's offsets: first the clues, most telling first, then others spread over the
// pattern, each offset once where the pattern is long enough.
template <int OFFSETS>
void ChooseOffsets(Filter<OFFSETS> &filter, const int *clues, int clueCount, int patternLength)
{
    int chosen = 0;
    for (int k = -clueCount; k < patternLength + OFFSETS && chosen < OFFSETS; k++) {
        int q = k < 0 ? clues[clueCount + k] : k < OFFSETS ? k * (patternLength - 1) / (OFFSETS - 1) : k - OFFSETS;
        bool taken = false;
        for (int i = 0; i < chosen; i++)
            taken = taken || filter.offsets[i] == q;
        if (!taken)
            filter.offsets[chosen++] = q;
    }
    while (chosen < OFFSETS)
        filter.offsets[chosen++] = clues[0];
}

// A learning filter's scan: it starts from the offsets the chunk before left it when the chunk
// begins in its stage and it has learnt some, else from the clues, and leaves what it learns in
// kept for the next chunk.
template <typename Lanes, int OFFSETS>
StageResult LearningScan(const unsigned char *text, int from, int last, const SearchPattern &pattern,
                         Filter<OFFSETS> &filter, const int *clues, int clueCount, bool resumed, int (&kept)[OFFSETS],
                         bool &learnt)
{
    if (resumed && learnt) {
        for (int k = 0; k < OFFSETS; k++)
            filter.offsets[k] = kept[k];
    } else {
        ChooseOffsets(filter, clues, clueCount, pattern.length);
    }
    const StageResult result = FilteredScan<Lanes, OFFSETS>(text, from, last, pattern, filter);
    for (int k = 0; k < OFFSETS; k++)
        kept[k] = filter.offsets[k];
    learnt = true;
    return result;
}

// What gap looks for, a byte at a time: the bytes the pattern holds (a vector per value, the first
// repeated where it has fewer), and, for a pattern of a short period, the bytes equal to the one
// that period after them. A byte is marked where it is none of the values, or differs from the byte
// a period on: an occurrence holds no mark but in its last period of bytes, which look past it.
static_assert(GAP_VALUES_MOST == 3, "a vector for each value gap takes");
template <typename Lanes> struct ValueSet {
    typename Lanes::Vector first, second, third;
    unsigned char values[GAP_VALUES_MOST];
    int period; // the pattern's, or 0, which marks no byte by its period
#ifndef NDEBUG
    mutable const unsigned char *readable = nullptr; // the end of the bytes Marks may read
    void ReadableUpTo(const unsigned char *end) const { readable = end; }
#endif

    explicit ValueSet(const SearchPlan &plan) : period(plan.period)
    {
        assert(1 <= plan.distinct && plan.distinct <= GAP_VALUES_MOST);
        for (int i = 0; i < GAP_VALUES_MOST; i++)
            values[i] = plan.values[i < plan.distinct ? i : 0];
        first = Lanes::Splat(values[0]);
        second = Lanes::Splat(values[1]);
        third = Lanes::Splat(values[2]);
    }
    // Whether the byte at at of text[0, length) is marked; a byte within a period of the end is
    // marked only where it is none of the values.
    bool Marked(const unsigned char *text, int at, int length) const
    {
        const unsigned char byte = text[at];
        return (byte != values[0] && byte != values[1] && byte != values[2]) ||
               (at + period < length && byte != text[at + period]);
    }
    // A bit per byte of the vector at at, set where the byte is marked; the vector a period on
    // must be readable too.
    uint32_t Marks(const unsigned char *at) const
    {
        assert(readable != nullptr && at + period + Lanes::VECTOR_BYTES <= readable);
        const typename Lanes::Vector bytes = Lanes::Load(at);
        const typename Lanes::Vector held = Lanes::Or(Lanes::Or(Lanes::Equal(bytes, first), Lanes::Equal(bytes, second)),
                                                      Lanes::Equal(bytes, third));
        return ~Lanes::Bits(Lanes::And(held, Lanes::Equal(bytes, Lanes::Load(at + period)))) & Lanes::ALL_BITS;
    }
    // The same over GAP_SPAN bytes, a 32-bit word's worth: fewer, longer looks.
    uint32_t MarksSpan(const unsigned char *at) const
    {
        uint32_t marks = 0;
        for (int v = 0; v < GAP_SPAN; v += Lanes::VECTOR_BYTES)
            marks |= Marks(at + v) << v;
        return marks;
    }
};

// The first occurrence in the stretch text[begin, end) of text[0, length), or -1. A stretch just
// long enough holds few starts: each is compared, a vector at a time where the bytes allow, at no
// more cost than shift-or's.
//
//   if the stretch holds GAP_STARTS_COMPARED starts or more: shift-or over it
//   else for each start: compare it in full, by vectors where their bytes lie in text: found,
//       return it
template <typename Lanes>
__attribute__((noinline)) int SearchStretch(const unsigned char *text, int begin, int end, int length, SearchPlan &plan,
                                            const PatternVectors<Lanes> &whole)
{
    const int m = plan.pattern.length;
    if (end - begin >= m + GAP_STARTS_COMPARED)
        return Lanes::ShiftOr(text, begin, end, plan);
    for (int start = begin; start + m <= end; start++) {
        if (start + whole.Reach() <= length ? whole.OccursAt(text + start) : Agreement(text + start, plan.pattern) == m)
            return start;
    }
    return -1;
}

static_assert(SEARCH_PATTERN_LONGEST <= 2 * GAP_SPAN, "a stretch long enough reaches back at most two spans");

// For stretches at least a span long: the first span from position on, up to stop, before whose
// first marked byte lie at least need bytes unmarked (a span with none such counts as one ending in
// one), or one past stop; lastMark is the last marked byte before it. Such a stretch reaches back
// at most two spans, so the last two spans' bits are all it needs: the test is one shift of them,
// with no bit scan (slow on some processors) and without a branch on whether a span has any such
// byte, which data of short runs makes a coin toss. A stretch that runs on is handed back within a
// span of need bytes, long before gap's allowance. Out of line, so that its few values keep to
// registers.
//
//   recent = the last two spans' bits, with only lastMark set (none, if two spans back or more)
//   for each span from position on, up to stop
//       low = the span's first marked byte (its last byte, if it has none)
//       if recent holds no mark from need bytes before low on: stop at this span
//       recent = recent moved a span on, the span's marks in its high half
//   lastMark = the highest mark left in recent, if any; return the span stopped at
template <typename Lanes>
__attribute__((noinline)) int NextLongStretch(const ValueSet<Lanes> &set, const unsigned char *text, int position,
                                              int stop, int need, int &lastMark)
{
    assert(need >= GAP_SPAN);
    // Only the highest set bit matters, so the last such byte is all the bits need to start from.
    const int behind = position - lastMark;
    typename Lanes::Recent recent(behind <= 2 * GAP_SPAN ? uint64_t(1) << (2 * GAP_SPAN - behind) : 0);
    const int reach = 2 * GAP_SPAN - need; // from bit reach + k up: the bits need - k bytes back and more
    for (; position <= stop; position += GAP_SPAN) {
        const uint32_t marks = set.MarksSpan(text + position);
        if (__builtin_expect(recent.ClearFrom(reach + LowestBit(marks | 1u << (GAP_SPAN - 1))), 0))
            break;
        recent.Push(marks);
    }
    // No bit left: every span looked at held none, or the test above had given way at the second.
    const uint64_t bits = recent.Word();
    if (bits != 0)
        lastMark = position - 2 * GAP_SPAN + HighestBit64(bits);
    return position;
}

// Gap over the starts from on: an occurrence begins a stretch of unmarked bytes (ValueSet) at least
// its length less its period long, and lies within that stretch and the period of bytes after it;
// only such stretches are searched. The bytes are read forward a span at a time, each span's marked
// bytes found at once, so that no load waits on the one before. A start at or before a marked byte
// is searched once every stretch before it is: the stage may give up just after one.
//
//   need = m - period                 (the period 0 where the pattern has none of its own)
//   lastMark = from - 1               the last marked byte seen
//   for each span of GAP_SPAN bytes from from on
//       for a need of a span or more, skip to the first span a long enough stretch ends in
//       if handed, the visits (GAP_MARK_UNITS each) and the stretch that runs on (lastMark + 1
//       up to the span) outrun the budget: give way at lastMark + 1, to shift-or
//       for each marked byte at of the span
//           visited++
//           if at - lastMark - 1 >= need: search lastMark + 1..at + period (compare each start,
//               or shift-or): found, return it; handed += its length
//               if handed > allowance + (at - from) / bytesPerUnit: give way at at + 1
//           lastMark = at
//   the last bytes, fewer than a span and a period, one at a time
template <typename Lanes>
__attribute__((noinline)) StageResult Gap(const unsigned char *text, int from, int length, SearchPlan &plan)
{
    const ValueSet<Lanes> set(plan);
    const PatternVectors<Lanes> whole(plan.pattern);
#ifndef NDEBUG // for the assertions alone: even a call of nothing here moved the kernels' code
    set.ReadableUpTo(text + length);
    whole.ReadableUpTo(text + length);
#endif
    const int m = plan.pattern.length;
    const int period = plan.period;
    const int need = m - period; // unmarked bytes an occurrence begins with
    int handed = 0;              // bytes searched by shift-or
    int visited = 0;             // marked bytes, each a turn of the loop below
    int lastMark = from - 1;     // the last marked byte, or the byte before from
    int position = from;
    const int stop = length - GAP_SPAN - period; // the last span and the one a period on lie within the bytes
    for (; position <= stop; position += GAP_SPAN) {
        if (need >= GAP_SPAN) {
            position = NextLongStretch(set, text, position, stop, need, lastMark);
            if (position > stop)
                break;
        }
        // A stretch that runs on and on (data made of the pattern's values alone) would go to
        // shift-or whole in the end: once it alone outruns the budget, shift-or takes it now.
        if (OverBudget(GAP_BUDGET, handed + visited * GAP_MARK_UNITS + (position - lastMark - 1), position - from))
            return {-1, lastMark + 1, 0};
        for (uint32_t marks = set.MarksSpan(text + position); marks != 0; marks &= marks - 1) {
            const int at = position + LowestBit(marks);
            visited++;
            if (at - lastMark > need) {
                const int found = SearchStretch<Lanes>(text, lastMark + 1, at + period, length, plan, whole);
                if (found >= 0)
                    return {found, -1, 0};
                handed += at + period - lastMark - 1;
                if (OverBudget(GAP_BUDGET, handed, at - from))
                    return {-1, at + 1, 0};
            }
            lastMark = at;
        }
    }
    for (; position <= length; position++) {
        if (position < length && !set.Marked(text, position, length))
            continue;
        // A marked byte, or the end of the bytes.
        if (position - lastMark > need) {
            const int end = position + period < length ? position + period : length;
            const int found = SearchStretch<Lanes>(text, lastMark + 1, end, length, plan, whole);
            if (found >= 0)
                return {found, -1, 0};
        }
        lastMark = position;
    }
    return {-1, -1, 0};
}

// The chain of stages over one chunk, from the stage the chunk before ended in, as
// search_kernels.h sketches it.
template <typename Lanes> int AdaptiveSearch(const unsigned char *text, int length, SearchPlan &plan)
{
    const SearchPattern &pattern = plan.pattern;
    SearchMemory &memory = plan.memory;
    const int m = pattern.length;
    const int last = length - m; // the last start an occurrence can have
    const int entry = FirstStage(memory);
    int from = 0;
    int mismatch = 0;
    for (int stage = entry;; stage++) {
        StageResult result;
        switch (stage) {
        case STAGE_SAMPLING:
            if (m < SAMPLING_SHORTEST)
                continue;
            result = Sampling<Lanes>(text, from, length, plan);
            break;
        case STAGE_RARE_BYTE: {
            if (m == 1)
                continue; // the rare pair's own case
            Filter<1> rare = {{pattern.rarest}, 1, RARE_BYTE_BUDGET, false, false};
            result = FilteredScan<Lanes, 1>(text, from, last, pattern, rare);
            break;
        }
        case STAGE_RARE_PAIR:
            if (m == 1) {
                Filter<1> single = {{0}, 1, RARE_PAIR_BUDGET, false, false};
                result = FilteredScan<Lanes, 1>(text, from, last, pattern, single);
            } else {
                Filter<PAIR_FILTER_OFFSETS> rarePair = {
                    {pattern.rarest, pattern.other}, PAIR_FILTER_OFFSETS, RARE_PAIR_BUDGET, false, false};
                result = FilteredScan<Lanes, PAIR_FILTER_OFFSETS>(text, from, last, pattern, rarePair);
            }
            break;
        case STAGE_LEARNING_PAIR: {
            if (m == 1)
                continue;
            // The rarest byte stays; the other is where the last survivor differed, and learns on.
            Filter<PAIR_FILTER_OFFSETS> pair = {{}, 1, LEARNING_PAIR_BUDGET, false, false};
            const int clues[] = {pattern.rarest, mismatch, pattern.other};
            result = LearningScan<Lanes>(text, from, last, pattern, pair, clues, CountOf(clues), stage == entry,
                                         memory.pairOffsets, memory.pairLearnt);
            break;
        }
        case STAGE_WIDE: {
            if (m == 1)
                continue;
            // Both rare bytes stay, and so do the offsets that tell the pattern from itself moved
            // by each shift, so that near-copies of it pass only where a copy starts; what the pair
            // learnt last and where the last survivor differed lead the learning offsets.
            if (!plan.coverBuilt)
                BuildShiftCover(plan);
            // Beside a floor that outruns it (the AVX2 one where it takes four bytes a lookup, the
            // SSE2 one always), the filter is worth it only while its survivors are rare, and never
            // with the pass on the way.
            const bool quickFloor = Lanes::QuickFloor(plan);
            Filter<WIDE_FILTER_OFFSETS> wide = {{}, 2 + plan.coverCount,
                                                quickFloor ? WIDE_BUDGET_QUICK_FLOOR : WIDE_BUDGET,
                                                Lanes::COMPARES_LONE && !quickFloor, memory.wideOften};
            const int learnt = memory.pairLearnt ? memory.pairOffsets[1] : pattern.other;
            int clues[WIDE_FILTER_OFFSETS + 2] = {pattern.rarest, pattern.other};
            int clueCount = 2;
            for (int i = 0; i < plan.coverCount; i++)
                clues[clueCount++] = plan.cover[i];
            clues[clueCount++] = learnt;
            clues[clueCount++] = mismatch;
            result = LearningScan<Lanes>(text, from, last, pattern, wide, clues, clueCount, stage == entry,
                                         memory.wideOffsets, memory.wideLearnt);
            memory.wideOften = wide.often;
            break;
        }
        case STAGE_GAP:
            if (plan.distinct > GAP_VALUES_MOST)
                continue;
            result = Gap<Lanes>(text, from, length, plan);
            break;
        default:
            stage = STAGE_SHIFT_OR;
            result = {Lanes::ShiftOr(text, from, length, plan), -1, 0};
            break;
        }
        // A stage answers for the starts from from on, and gives way within the chunk.
        if (result.resume < 0) {
            assert(result.found < 0 || (from <= result.found && result.found <= last));
            memory.stage = stage;
            return result.found;
        }
        assert(from <= result.resume && result.resume <= length);
        from = result.resume;
        mismatch = result.mismatch;
    }
}

} // namespace

#endif

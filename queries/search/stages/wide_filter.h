// The wide filter: eight offsets, the pattern's two rare bytes and those at which the pattern
// disagrees with itself moved by each shift (its cover) kept, the others learnt as the learning
// pair learns them. Where the kernel does so (the AVX2 one) and its floor does not outrun the
// filter, it compares its survivors on the way once they come often: near-copies of the pattern,
// which pass once a copy, then cost a compare or two a block (QuietOrLone).
#ifndef QZSETUP_WIDE_FILTER_H
#define QZSETUP_WIDE_FILTER_H

#include <assert.h>
#include <stdint.h>

#include "../primitives/bits.h"
#include "filtered_scan.h"
#include "stage.h"

// Fills plan's cover and coverCount, once a call (wide_filter.cpp, built for the i686 floor).
void BuildShiftCover(SearchPlan &plan);

namespace {

// The wide filter's scan costs half the SSE2 floor, and each stop of its pass a way out and back:
// make microbench WORKLOAD=near-copies-2 LENGTH=19 SEED=92.
const StageBudget WIDE_BUDGET = {16, 1024};
// Beside a floor that outruns the wide filter (the AVX2 one at four bytes a lookup, the SSE2 one
// always), an allowance alone: make microbench WORKLOAD=spread-letters-2 LENGTH=53 SEED=149.
const StageBudget WIDE_BUDGET_QUICK_FLOOR = {16, 1 << 16};
// LONE_SURVIVORS_FEWEST survivors, one every LONE_SURVIVOR_BYTES or oftener, start the pass on the
// way (QuietOrLone): make microbench WORKLOAD=budget-edge LENGTH=59 SEED=4.
const int LONE_SURVIVOR_BYTES = 256;
const int LONE_SURVIVORS_FEWEST = 16;
// 32-bit code's pass takes the first LONE_FILTER_OFFSETS offsets (rare pair, cover) from
// LONE_FEW_OFFSETS_SHORTEST bytes: make microbench BITS=32 WORKLOAD=near-copies LENGTH=57 SEED=52.
const int LONE_FILTER_OFFSETS = 4;
const int LONE_FEW_OFFSETS_SHORTEST = 33;

// Whether survivors, met in a scan of so many bytes, came often enough for the pass on the way.
inline bool SurvivorsOften(int met, int scanned)
{
    return met >= LONE_SURVIVORS_FEWEST && met * LONE_SURVIVOR_BYTES > scanned;
}

// A block's survivors in 64-bit code, one word: its lowest, and its highest where it holds exactly
// two, compared in full. Whether QuietOrLone stops at the block: with found set where one of them
// is an occurrence (the earliest), or where it holds three survivors or more; else passed counts
// those compared.
template <typename Lanes>
inline __attribute__((always_inline)) bool StopsAtWord(const unsigned char *text, int position, uint64_t word,
                                                       const PatternVectors<Lanes> &whole, int &found, int &passed)
{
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
        return true;
    }
    if (beyondTwo != 0)
        return true;
    passed += (word != 0) + (beyondLowest != 0);
    return false;
}

// The same in 32-bit code, from each vector's survivors: each vector's lowest compared in full. It
// stops at an occurrence, or at a vector of two survivors or more; found is then the first vector's
// occurrence unless a vector of two or more comes before it.
template <typename Lanes>
inline __attribute__((always_inline)) bool StopsAtVectors(const unsigned char *text, int position,
                                                          const uint32_t *bits, const PatternVectors<Lanes> &whole,
                                                          int &found, int &passed)
{
    const int vectors = Lanes::BLOCK_BYTES / Lanes::VECTOR_BYTES;
    bool many = false;  // a vector with two survivors or more
    int occurrence = 0; // a bit for each vector whose lowest survivor is an occurrence
    int survivors = 0;
#pragma GCC unroll 4
    for (int v = 0; v < vectors; v++) {
        const int lowest = position + v * Lanes::VECTOR_BYTES + LowestBit(bits[v] | 1u << (Lanes::VECTOR_BYTES - 1));
        occurrence |= (whole.OccursAt(text + lowest) & (bits[v] != 0)) << v;
        many |= (bits[v] & (bits[v] - 1)) != 0;
        survivors += bits[v] != 0;
    }
    if (__builtin_expect(occurrence != 0 || many, 0)) {
        // The first occurrence is found, unless a vector before its own held a survivor not
        // compared: the block is then searched a survivor at a time.
        for (int v = 0; v < vectors; v++) {
            if ((occurrence >> v & 1) != 0)
                found = position + v * Lanes::VECTOR_BYTES + LowestBit(bits[v]);
            if ((occurrence >> v & 1) != 0 || (bits[v] & (bits[v] - 1)) != 0)
                break;
        }
        return true;
    }
    passed += survivors;
    return false;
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
// OFFSETS of the filter's offsets (LONE_FILTER_OFFSETS above says which). Why 32-bit
// code takes each vector's lowest (docs/tuning.md): make microbench BITS=32 WORKLOAD=near-copies
// LENGTH=55 SEED=109.
//
//   for each block of BLOCK_BYTES starts from position on, up to stop
//       bits = the survivors of each vector of the block (Survivors)
//       64-bit code: StopsAtWord on the block's bits as one word; 32-bit code: StopsAtVectors
//       either stops: stop here; else lone += the survivors compared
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
            if (StopsAtWord<Lanes>(text, position, word, whole, found, passed))
                break;
        } else if (StopsAtVectors<Lanes>(text, position, bits, whole, found, passed)) {
            break;
        }
    }
    lone += passed;
    return position;
}

// The wide filter's pass: once survivors, charged or passed, came one every LONE_SURVIVOR_BYTES or
// more often (counting LONE_SURVIVORS_FEWEST from the start where they came so in the chunk
// before), whole blocks are skipped while their survivors are few, those on the way compared in
// full (QuietOrLone), and passed, never charged; else, and past the last block it takes, as
// QuietPass. Which offsets it compares is chosen once, before the scan.
template <typename Lanes> struct LonePass {
    bool enabled;    // the kernel compares lone survivors, and its floor does not outrun the filter
    bool fewOffsets; // 32-bit code, a pattern of LONE_FEW_OFFSETS_SHORTEST bytes or more
    int passed;      // survivors passed on the way, uncharged
    int Skip(const FilterView<Lanes, WIDE_FILTER_OFFSETS> &view, int position, int survivors, int &found)
    {
        const int lastLone = view.lastWhole - (Lanes::BLOCK_BYTES - 1); // the last block QuietOrLone takes
        const bool lone = enabled && position <= lastLone && SurvivorsOften(survivors + passed, position - view.from);
        if (lone) {
            if (sizeof(void *) == 4 && fewOffsets)
                position = QuietOrLone<Lanes, LONE_FILTER_OFFSETS>(view.text, view.at, position, lastLone, view.wanted,
                                                                   view.whole, found, passed);
            else
                position = QuietOrLone<Lanes, WIDE_FILTER_OFFSETS>(view.text, view.at, position, lastLone, view.wanted,
                                                                   view.whole, found, passed);
            if (found >= 0)
                return position;
        }
        if (!lone || position > lastLone)
            position = QuietUntil<Lanes, WIDE_FILTER_OFFSETS>(view.at, position, view.last - (Lanes::BLOCK_BYTES - 1),
                                                              view.wanted);
        return position;
    }
    bool Often(int survivors, int scanned) const { return SurvivorsOften(survivors + passed, scanned); }
};

struct WideFilter {
    static constexpr const char *Name() { return "the wide filter"; }
    static const bool VECTOR_ONLY = true;
    static bool Applies(const SearchPlan &plan) { return plan.pattern.length >= 2; }
    // The cover, and the floor's tables, which tell whether the floor outruns the filter.
    template <typename Lanes> static void Ready(SearchPlan &plan)
    {
        if (!plan.coverBuilt)
            BuildShiftCover(plan);
        Lanes::Floor::Ready(plan);
    }
    // Both rare bytes stay, and so do the offsets that tell the pattern from itself moved by each
    // shift, so that near-copies of it pass only where a copy starts; what the learning pair learnt
    // last and where the last survivor differed lead the learning offsets.
    template <typename Lanes>
    static StageResult Scan(const unsigned char *text, int from, int length, const SearchPlan &plan,
                            SearchMemory &memory, Handoff handoff)
    {
        const SearchPattern &pattern = plan.pattern;
        // Beside a floor that outruns it, the filter is worth it only while its survivors are rare,
        // and never with the pass on the way.
        const bool quickFloor = Lanes::Floor::Quick(plan);
        Filter<WIDE_FILTER_OFFSETS> wide = {{}, 2 + plan.coverCount, quickFloor ? WIDE_BUDGET_QUICK_FLOOR : WIDE_BUDGET,
                                            memory.wideOften};
        const int learnt = memory.pairLearnt ? memory.pairOffsets[1] : pattern.other;
        int clues[WIDE_FILTER_OFFSETS + 2] = {pattern.rarest, pattern.other};
        int clueCount = 2;
        for (int i = 0; i < plan.coverCount; i++)
            clues[clueCount++] = plan.cover[i];
        clues[clueCount++] = learnt;
        clues[clueCount++] = handoff.mismatch;
        const int last = length - pattern.length;
        StageResult result;
        if constexpr (Lanes::COMPARES_LONE) {
            LonePass<Lanes> pass = {!quickFloor, pattern.length >= LONE_FEW_OFFSETS_SHORTEST,
                                    wide.often ? LONE_SURVIVORS_FEWEST : 0};
            result = LearningScan<Lanes>(text, from, last, pattern, wide, pass, clues, clueCount, handoff.resumed,
                                         memory.wideOffsets, memory.wideLearnt);
        } else {
            QuietPass<Lanes, WIDE_FILTER_OFFSETS> pass = {0};
            result = LearningScan<Lanes>(text, from, last, pattern, wide, pass, clues, clueCount, handoff.resumed,
                                         memory.wideOffsets, memory.wideLearnt);
        }
        memory.wideOften = wide.often;
        return result;
    }
};

} // namespace

#endif

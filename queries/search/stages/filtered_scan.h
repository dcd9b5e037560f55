// The scan every filter stage runs (the rarest byte, the rare pair, the learning pair, the wide
// filter), written once over the width of a vector register: the starts at which the pattern's
// bytes sit at the filter's offsets, a vector of starts per compare, each survivor compared in full
// a vector at a time (vector_agreement.h). A learning filter replaces some of its offsets, in turn,
// by those at which survivors differed from the pattern, so that data that agrees with the pattern
// at the filtered bytes soon stops passing. How a scan skips the blocks of starts with no survivor
// to look at is its pass's (QuietPass here; the wide filter's own in wide_filter.h).
#ifndef QZSETUP_FILTERED_SCAN_H
#define QZSETUP_FILTERED_SCAN_H

#include <assert.h>
#include <stdint.h>

#include "../primitives/bits.h"
#include "stage.h"
#include "vector_agreement.h"

namespace {

// A filter on OFFSETS offsets of the pattern; those from kept on are replaced, in turn, by offsets
// at which survivors differed from the pattern.
template <int OFFSETS> struct Filter {
    int offsets[OFFSETS];
    int kept;
    StageBudget budget;
    // In: survivors came often in the scan before (only a pass that compares them on the way reads
    // it). Out, once the scan reaches the chunk's end: whether they came often in this one.
    bool often;
};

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

// Where a filter's scan looks at the starts, and how it skips those with no survivor.
template <typename Lanes, int OFFSETS> struct FilterView {
    const unsigned char *text;
    int from;              // the scan's first start
    int last;              // the last start an occurrence can have
    int lastWhole;         // the last start compared by vectors
    const typename Lanes::Vector *wanted; // the filter's bytes, one in every lane
    const unsigned char *const *at;       // the text moved by each of the filter's offsets
    const PatternVectors<Lanes> &whole;
};

// The plain pass: whole blocks skipped while no start of them has the wanted bytes at every
// offset, and each survivor charged.
template <typename Lanes, int OFFSETS> struct QuietPass {
    int passed; // survivors passed on the way, uncharged: none here
    int Skip(const FilterView<Lanes, OFFSETS> &view, int position, int, int &) const
    {
        return QuietUntil<Lanes, OFFSETS>(view.at, position, view.last - (Lanes::BLOCK_BYTES - 1), view.wanted);
    }
    bool Often(int, int) const { return false; }
};

// Each survivor of the vector of starts at position, lowest first, compared in full: true, with
// result set, where one is an occurrence or the filter goes over its budget (from the start after
// the survivor on). A learning filter takes the offset where a survivor differed, if new, in place
// of the oldest it learnt (the offsets before kept stay), and says so in learnt; the rest of the
// vector's survivors passed the filter as it was, and are compared in full all the same.
template <typename Lanes, int OFFSETS>
inline bool TakeSurvivors(uint32_t bits, int position, const FilterView<Lanes, OFFSETS> &view,
                          const SearchPattern &pattern, Filter<OFFSETS> &filter, int &survivors, int &slot,
                          bool &learnt, StageResult &result)
{
    while (bits != 0) {
        const int start = position + LowestBit(bits);
        const int agreed = start <= view.lastWhole ? view.whole.Agreement(view.text + start)
                                                   : Agreement(view.text + start, pattern);
        if (agreed == pattern.length) {
            result = {start, -1, 0};
            return true;
        }
        bits &= bits - 1;
        survivors++;
        if (OverBudget(filter.budget, survivors, position - view.from)) {
            result = {-1, start + 1, agreed};
            return true;
        }
        bool known = false;
        for (int k = 0; k < OFFSETS; k++)
            known = known || filter.offsets[k] == agreed;
        if (filter.kept < OFFSETS && !known) {
            filter.offsets[slot] = agreed;
            slot = slot == OFFSETS - 1 ? filter.kept : slot + 1;
            learnt = true;
        }
    }
    return false;
}

// Searches the starts from..last through the filter, which learns as it goes: each time it learns,
// the compare vectors are made afresh.
//
//   for each vector of starts p from from on, while the vector's starts are all starts
//       skip whole blocks as the pass does (QuietPass: while no start of them has the wanted
//           bytes at every offset): found on the way, return it
//       for each start of the vector at p that has them, lowest first
//           compare it in full: found, return it; else survivors++
//           if survivors > allowance + (p - from) / bytesPerUnit: give way at start + 1
//           a learning filter takes the offset where it differed (TakeSurvivors)
//   compare the last starts, fewer than a vector, in full
template <typename Lanes, int OFFSETS, typename Pass>
StageResult FilteredScan(const unsigned char *text, int from, int last, const SearchPattern &pattern,
                         Filter<OFFSETS> &filter, Pass &pass)
{
    const int lanes = Lanes::VECTOR_BYTES;
    const PatternVectors<Lanes> whole(pattern);
#ifndef NDEBUG // for the assertions alone, as in gap
    whole.ReadableUpTo(text + last + pattern.length);
#endif
    typename Lanes::Vector wanted[OFFSETS];
    const unsigned char *at[OFFSETS];
    const FilterView<Lanes, OFFSETS> view = {text, from, last, last + pattern.length - whole.Reach(), wanted, at, whole};
    int survivors = 0; // charged to the budget
    int slot = filter.kept;
    bool learnt = true;
    int position = from;
    // A vector of starts at a time while all can begin an occurrence, so no load passes the last
    // byte; the pass skips whole blocks while none survives, the usual case.
    while (position + lanes - 1 <= last) {
        if (learnt) {
            for (int k = 0; k < OFFSETS; k++) {
                assert(0 <= filter.offsets[k] && filter.offsets[k] < pattern.length);
                wanted[k] = Lanes::Splat(pattern.bytes[filter.offsets[k]]);
                at[k] = text + filter.offsets[k];
            }
            learnt = false;
        }
        int found = -1;
        position = pass.Skip(view, position, survivors, found);
        if (found >= 0)
            return {found, -1, 0};
        if (position + lanes - 1 > last)
            break;
        StageResult result;
        if (TakeSurvivors(Lanes::Bits(Survivors<Lanes, OFFSETS>(at, position, wanted)), position, view, pattern,
                          filter, survivors, slot, learnt, result))
            return result;
        position += lanes;
    }
    filter.often = pass.Often(survivors, position - from);
    // The last few starts, fewer than a vector.
    for (; position <= last; position++) {
        if (Agreement(text + position, pattern) == pattern.length)
            return {position, -1, 0};
    }
    return {-1, -1, 0};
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
template <typename Lanes, int OFFSETS, typename Pass>
StageResult LearningScan(const unsigned char *text, int from, int last, const SearchPattern &pattern,
                         Filter<OFFSETS> &filter, Pass &pass, const int *clues, int clueCount, bool resumed,
                         int (&kept)[OFFSETS], bool &learnt)
{
    if (resumed && learnt) {
        for (int k = 0; k < OFFSETS; k++)
            filter.offsets[k] = kept[k];
    } else {
        ChooseOffsets(filter, clues, clueCount, pattern.length);
    }
    const StageResult result = FilteredScan<Lanes, OFFSETS>(text, from, last, pattern, filter, pass);
    for (int k = 0; k < OFFSETS; k++)
        kept[k] = filter.offsets[k];
    learnt = true;
    return result;
}

} // namespace

#endif

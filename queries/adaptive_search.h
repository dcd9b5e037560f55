// The stages of the vector kernels, written once over the width of a vector register: included by
// find_substring_sse2.cpp and find_substring_avx2.cpp only, each built with its own instruction set
// and each passing its own Lanes (what a vector is, how it loads, compares and turns into bits).
// Everything here has internal linkage, so each kernel keeps its own copy.
//
// The stages in order (search_kernels.h says why the chain is linear):
// - sampling, for long patterns: eight bytes every length - 7, which every occurrence holds whole;
//   a sample whose bytes differ where every piece of the pattern agrees is passed over at once, any
//   other is looked up among the pattern's eight-byte pieces, and each piece it may be is compared;
// - the rare pair (one byte for a pattern of one): the starts at which the pattern's two rarest
//   bytes sit at their offsets, a vector of starts per compare, each survivor compared in full;
// - the learning pair: the rarest byte and an offset at which survivors differed from the pattern,
//   learnt afresh from each survivor, so periodic data that agrees with the pattern at the filtered
//   bytes soon stops passing;
// - the wide filter: eight offsets, six of them learnt the same way;
// - gap, for patterns of at most three byte values: only the stretches made of those values and at
//   least the pattern's length long can hold it, and only they are searched, by shift-or;
// - shift-or over the rest, bit-parallel, four bytes a step: the floor, which never gives up.
#ifndef QZSETUP_ADAPTIVE_SEARCH_H
#define QZSETUP_ADAPTIVE_SEARCH_H

#include <emmintrin.h>
#include <stdint.h>

#include "search_kernels.h"

namespace {

const int PAIR_WIDTH = 2;
const int WIDE_WIDTH = SEARCH_FILTER_WIDEST;

// A filter on WIDTH offsets of the pattern; those from kept on are replaced, in turn, by offsets at
// which survivors differed from the pattern.
template <int WIDTH> struct Filter {
    int offsets[WIDTH];
    int kept;
    StageBudget budget;
};

// The highest set bit of a nonzero word; only on the rare path of a sample that may be a piece.
inline int HighestBit(uint32_t bits)
{
    return 31 - __builtin_clz(bits);
}

// Shift-or over text[start, length) in the 64-bit lane of an SSE2 register. Bit q of the state is 0
// while the last q + 1 bytes read equal the pattern's first q + 1; starting afresh at start finds
// only occurrences that begin there or later, which is all the stages before left unsearched. The
// masks leave every bit from the pattern's length up clear, so those bits only carry bit length - 1
// upwards: after a step of four bytes, bits length - 1 to length + 2 tell whether an occurrence
// ended at each of them, and one test a step is enough. The four masks combine apart from the
// state, so the state waits on two operations every four bytes rather than two every byte.
int ShiftOr(const unsigned char *text, int start, int length, SearchPlan &plan)
{
    if (!plan.masksBuilt)
        BuildShiftOrMasks(plan);
    const uint64_t *masks = plan.masks;
    const int m = plan.pattern.length;
    const __m128i toLast = _mm_cvtsi32_si128(m - 1);
    __m128i state = _mm_set1_epi8(-1);
    int j = start;
    for (; j + 4 <= length; j += 4) {
        __m128i m0 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j]]));
        __m128i m1 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j + 1]]));
        __m128i m2 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j + 2]]));
        __m128i m3 = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j + 3]]));
        __m128i step = _mm_or_si128(_mm_or_si128(_mm_slli_epi64(m0, 3), _mm_slli_epi64(m1, 2)),
                                    _mm_or_si128(_mm_slli_epi64(m2, 1), m3));
        state = _mm_or_si128(_mm_slli_epi64(state, 4), step);
        unsigned ended = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srl_epi64(state, toLast))) & 15;
        if (ended != 15) {
            // Bit d clear: an occurrence ended at byte j + 3 - d; the highest is the earliest.
            int d = 3;
            while ((ended >> d & 1) != 0)
                d--;
            return j + 3 - d - m + 1;
        }
    }
    for (; j < length; j++) {
        __m128i mask = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j]]));
        state = _mm_or_si128(_mm_slli_epi64(state, 1), mask);
        if ((_mm_cvtsi128_si32(_mm_srl_epi64(state, toLast)) & 1) == 0)
            return j - m + 1;
    }
    return -1;
}

// Sampling over the starts from..length - m. The sample at s is the only one that lies whole in an
// occurrence at any start after the sample before it and up to s, so once it is looked at, every
// start up to s is searched; the budget is checked between samples, where that holds.
StageResult Sampling(const unsigned char *text, int from, int length, SearchPlan &plan)
{
    if (!plan.piecesBuilt)
        BuildSamplePieces(plan);
    const SearchPattern &pattern = plan.pattern;
    const int m = pattern.length;
    const int last = length - m;
    const int step = m - (SAMPLE_BYTES - 1);
    const uint32_t evenLowMask = plan.sameMask[0][0], evenHighMask = plan.sameMask[0][1];
    const uint32_t evenLow = plan.sameValue[0][0], evenHigh = plan.sameValue[0][1];
    const uint32_t oddLowMask = plan.sameMask[1][0], oddHighMask = plan.sameMask[1][1];
    const uint32_t oddLow = plan.sameValue[1][0], oddHigh = plan.sameValue[1][1];
    int survivors = 0;
    int mismatch = 0;
    int searched = from - 1; // every start up to here is searched
    for (int s = from + m - SAMPLE_BYTES; searched < last; s += step) {
        if (OverBudget(SAMPLING_BUDGET, survivors, s - from))
            return {-1, searched + 1, mismatch};
        const uint32_t low = Load32(text + s);
        const uint32_t high = Load32(text + s + 4);
        if (((low & evenLowMask) == evenLow && (high & evenHighMask) == evenHigh) ||
            ((low & oddLowMask) == oddLow && (high & oddHighMask) == oddHigh)) {
            const uint64_t offsets = plan.pieces[SampleHash(low, high)];
            // The highest offset first: the earliest start.
            for (int half = 1; half >= 0; half--) {
                uint32_t bits = static_cast<uint32_t>(offsets >> (32 * half));
                while (bits != 0) {
                    const int o = 32 * half + HighestBit(bits);
                    bits &= ~(1u << (o - 32 * half));
                    const int start = s - o;
                    if (start > last)
                        continue;
                    survivors++;
                    const int agreed = Agreement(text + start, pattern);
                    if (agreed == m)
                        return {start, -1, 0};
                    mismatch = agreed;
                }
            }
        }
        searched = s;
    }
    return {-1, -1, 0};
}

// The starts among the vector's from at at whose WIDTH offsets the wanted bytes are.
template <typename Lanes, int WIDTH>
inline typename Lanes::Vector Survivors(const unsigned char *const *at, int position,
                                        const typename Lanes::Vector *wanted)
{
    typename Lanes::Vector all = Lanes::Equal(Lanes::Load(at[0] + position), wanted[0]);
    for (int k = 1; k < WIDTH; k++)
        all = Lanes::And(all, Lanes::Equal(Lanes::Load(at[k] + position), wanted[k]));
    return all;
}

// Searches the starts from..last through the filter, which learns as it goes. Each time it learns,
// the compare vectors are made afresh at the top of the outer loop, so that the inner loop holds
// them in registers.
template <typename Lanes, int WIDTH>
StageResult FilteredScan(const unsigned char *text, int from, int last, const SearchPattern &pattern,
                         Filter<WIDTH> &filter)
{
    typedef typename Lanes::Vector Vector;
    const int lanes = Lanes::WIDTH;
    const int block = Lanes::BLOCK;
    int survivors = 0;
    int slot = filter.kept;
    int position = from;
    for (;;) {
        Vector wanted[WIDTH];
        const unsigned char *at[WIDTH];
        for (int k = 0; k < WIDTH; k++) {
            wanted[k] = Lanes::Splat(pattern.bytes[filter.offsets[k]]);
            at[k] = text + filter.offsets[k];
        }
        bool learnt = false;
        // A vector of starts at a time while all can begin an occurrence, so no load passes the
        // last byte; a block of several vectors at a time while none survives, the usual case.
        while (!learnt && position + lanes - 1 <= last) {
            if (position + block - 1 <= last) {
                Vector any = Survivors<Lanes, WIDTH>(at, position, wanted);
                for (int v = lanes; v < block; v += lanes)
                    any = Lanes::Or(any, Survivors<Lanes, WIDTH>(at, position + v, wanted));
                if (Lanes::Bits(any) == 0) {
                    position += block;
                    continue;
                }
            }
            uint32_t bits = Lanes::Bits(Survivors<Lanes, WIDTH>(at, position, wanted));
            while (bits != 0) {
                const int start = position + LowestBit(bits);
                const int agreed = Agreement(text + start, pattern);
                if (agreed == pattern.length)
                    return {start, -1, 0};
                bits &= bits - 1;
                survivors++;
                if (OverBudget(filter.budget, survivors, position - from))
                    return {-1, start + 1, agreed};
                bool known = false;
                for (int k = 0; k < WIDTH; k++)
                    known = known || filter.offsets[k] == agreed;
                // The rest of this vector's survivors passed the filter as it was: they are
                // compared in full all the same.
                if (filter.kept < WIDTH && !known) {
                    filter.offsets[slot] = agreed;
                    slot = slot == WIDTH - 1 ? filter.kept : slot + 1;
                    learnt = true;
                }
            }
            position += lanes;
        }
        if (!learnt)
            break;
    }
    // The last few starts, fewer than a vector.
    for (; position <= last; position++) {
        if (Agreement(text + position, pattern) == pattern.length)
            return {position, -1, 0};
    }
    return {-1, -1, 0};
}

// Fills a filter's offsets: first the clues, most telling first, then others spread over the
// pattern, each offset once where the pattern is long enough.
template <int WIDTH>
void ChooseOffsets(Filter<WIDTH> &filter, const int *clues, int clueCount, int patternLength)
{
    int chosen = 0;
    for (int k = -clueCount; k < patternLength + WIDTH && chosen < WIDTH; k++) {
        int q = k < 0 ? clues[clueCount + k] : k < WIDTH ? k * (patternLength - 1) / (WIDTH - 1) : k - WIDTH;
        bool taken = false;
        for (int i = 0; i < chosen; i++)
            taken = taken || filter.offsets[i] == q;
        if (!taken)
            filter.offsets[chosen++] = q;
    }
    while (chosen < WIDTH)
        filter.offsets[chosen++] = clues[0];
}

// The stretch text[begin, end) between two bytes the pattern does not hold: searched when the
// pattern fits it. found is set at an occurrence; gives the bytes handed to shift-or.
inline int SearchStretch(const unsigned char *text, int begin, int end, SearchPlan &plan, int &found)
{
    if (end - begin < plan.pattern.length)
        return 0;
    found = ShiftOr(text, begin, end, plan);
    return end - begin;
}

// Gap over the starts from on. A start at or before a byte the pattern does not hold is searched
// once every stretch before that byte is, so the stage gives up just after such a byte.
template <typename Lanes> StageResult Gap(const unsigned char *text, int from, int length, SearchPlan &plan)
{
    typedef typename Lanes::Vector Vector;
    const int lanes = Lanes::WIDTH;
    const int m = plan.pattern.length;
    const unsigned char first = plan.values[0];
    const unsigned char second = plan.distinct > 1 ? plan.values[1] : first;
    const unsigned char third = plan.distinct > 2 ? plan.values[2] : first;
    const Vector v0 = Lanes::Splat(first), v1 = Lanes::Splat(second), v2 = Lanes::Splat(third);
    int handed = 0;
    int found = -1;
    int foreign = from - 1; // the last byte the pattern does not hold, or the byte before from
    int position = from;
    for (; position + lanes <= length; position += lanes) {
        const Vector bytes = Lanes::Load(text + position);
        uint32_t outside = ~Lanes::Bits(Lanes::Or(Lanes::Or(Lanes::Equal(bytes, v0), Lanes::Equal(bytes, v1)),
                                                   Lanes::Equal(bytes, v2))) &
                           Lanes::ALL_BITS;
        if (outside == 0)
            continue;
        // A pattern at least a vector long fits no stretch between two bytes of one vector: only
        // the first and the last of them matter.
        const bool fitsInside = m < lanes - 1;
        for (;;) {
            const int at = position + LowestBit(outside);
            handed += SearchStretch(text, foreign + 1, at, plan, found);
            if (found >= 0)
                return {found, -1, 0};
            foreign = at;
            if (OverBudget(GAP_BUDGET, handed, position - from))
                return {-1, foreign + 1, 0};
            outside &= outside - 1;
            if (outside == 0)
                break;
            if (!fitsInside) {
                foreign = position + HighestBit(outside);
                break;
            }
        }
    }
    for (; position < length; position++) {
        const unsigned char byte = text[position];
        if (byte == first || byte == second || byte == third)
            continue;
        handed += SearchStretch(text, foreign + 1, position, plan, found);
        if (found >= 0)
            return {found, -1, 0};
        foreign = position;
    }
    SearchStretch(text, foreign + 1, length, plan, found);
    return {found, -1, 0};
}

// The chain of stages over one chunk, from the stage the chunk before ended in.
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
            result = Sampling(text, from, length, plan);
            break;
        case STAGE_RARE_PAIR:
            if (m == 1) {
                Filter<1> single = {{0}, 1, RARE_PAIR_BUDGET};
                result = FilteredScan<Lanes, 1>(text, from, last, pattern, single);
            } else {
                Filter<PAIR_WIDTH> rarePair = {{pattern.rarest, pattern.other}, PAIR_WIDTH, RARE_PAIR_BUDGET};
                result = FilteredScan<Lanes, PAIR_WIDTH>(text, from, last, pattern, rarePair);
            }
            break;
        case STAGE_LEARNING_PAIR: {
            if (m == 1)
                continue;
            // The rarest byte stays; the other is where the last survivor differed, and learns on.
            Filter<PAIR_WIDTH> pair = {{}, 1, LEARNING_PAIR_BUDGET};
            if (stage == entry && memory.pairLearnt) {
                for (int k = 0; k < PAIR_WIDTH; k++)
                    pair.offsets[k] = memory.pairOffsets[k];
            } else {
                const int clues[] = {pattern.rarest, mismatch, pattern.other};
                ChooseOffsets(pair, clues, 3, m);
            }
            result = FilteredScan<Lanes, PAIR_WIDTH>(text, from, last, pattern, pair);
            for (int k = 0; k < PAIR_WIDTH; k++)
                memory.pairOffsets[k] = pair.offsets[k];
            memory.pairLearnt = true;
            break;
        }
        case STAGE_WIDE: {
            if (m == 1)
                continue;
            // Both rare bytes stay; what the pair learnt last and where the last survivor differed
            // lead the learning offsets.
            Filter<WIDE_WIDTH> wide = {{}, 2, WIDE_BUDGET};
            if (stage == entry && memory.wideLearnt) {
                for (int k = 0; k < WIDE_WIDTH; k++)
                    wide.offsets[k] = memory.wideOffsets[k];
            } else {
                const int learnt = memory.pairLearnt ? memory.pairOffsets[1] : pattern.other;
                const int clues[] = {pattern.rarest, pattern.other, learnt, mismatch};
                ChooseOffsets(wide, clues, 4, m);
            }
            result = FilteredScan<Lanes, WIDE_WIDTH>(text, from, last, pattern, wide);
            for (int k = 0; k < WIDE_WIDTH; k++)
                memory.wideOffsets[k] = wide.offsets[k];
            memory.wideLearnt = true;
            break;
        }
        case STAGE_GAP:
            if (plan.distinct > GAP_VALUES_MOST)
                continue;
            result = Gap<Lanes>(text, from, length, plan);
            break;
        default:
            stage = STAGE_SHIFT_OR;
            result = {ShiftOr(text, from, length, plan), -1, 0};
            break;
        }
        if (result.resume < 0) {
            memory.stage = stage;
            return result.found;
        }
        from = result.resume;
        mismatch = result.mismatch;
    }
}

} // namespace

#endif

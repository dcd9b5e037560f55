// The SSE2 search kernel, the only code of the library built with SSE2 (cmake/cpu_floor.cmake);
// it runs only where BestSearchLevel() allows it. Every helper here has internal linkage, so none
// can stand in for a function of the same name built for the i686 floor.
//
// Three filters in turn keep the starts at which chosen bytes of the pattern sit at their offsets,
// sixteen starts per compare, and each survivor is compared in full. Once a filter's survivors
// outnumber its budget, the next takes over. The last two learn: the offset at which a survivor
// differed from the pattern joins the filter, so periodic data that agrees with the pattern at the
// filtered bytes soon stops passing. First the rarest byte and one learnt byte, then eight bytes.
// Should the last drown too (data that differs from the pattern at a new place each time), the rest
// is searched bit-parallel (shift-or), four bytes a step.
#include <emmintrin.h>
#include <stdint.h>

#include "search_kernels.h"

namespace {

// The learning pair is as cheap as the rare pair but gives way early: it only helps when one byte
// tells the data from the pattern, and random data over few letters needs several.
const int PAIR_WIDTH = 2;
const int WIDE_WIDTH = 8;
const SurvivorBudget LEARNING_PAIR_BUDGET = {16, 128};
const SurvivorBudget WIDE_BUDGET = {64, 16};

// A filter on WIDTH offsets of the pattern; those from kept on are replaced, in turn, by offsets at
// which survivors differed from the pattern.
template <int WIDTH> struct Filter {
    int offsets[WIDTH];
    int kept;
    SurvivorBudget budget;
};

// Shift-or over text[start, length) for patterns of up to 61 bytes, four bytes a step, in the
// 64-bit lane of an SSE2 register. Bit q of the state is 0 while the last q + 1 bytes read equal
// the pattern's first q + 1; starting afresh at start finds only occurrences that begin there or
// later, which is all the filters left unsearched. The masks leave every bit from the pattern's
// length up clear, so those bits only carry bit length - 1 upwards: after a step, bits length - 1
// to length + 2 tell whether an occurrence ended at each of its four bytes, and one test a step is
// enough. The four masks combine apart from the state, so the state waits on two operations every
// four bytes rather than two every byte.
int ShiftOr(const unsigned char *text, int start, int length, const SearchPattern &pattern)
{
    uint64_t masks[256];
    const uint64_t used = (static_cast<uint64_t>(1) << pattern.length) - 1;
    for (int byte = 0; byte < 256; byte++)
        masks[byte] = used;
    for (int q = 0; q < pattern.length; q++)
        masks[pattern.bytes[q]] &= ~(static_cast<uint64_t>(1) << q);
    const __m128i toLast = _mm_cvtsi32_si128(pattern.length - 1);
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
            return j + 3 - d - pattern.length + 1;
        }
    }
    for (; j < length; j++) {
        __m128i mask = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j]]));
        state = _mm_or_si128(_mm_slli_epi64(state, 1), mask);
        if ((_mm_cvtsi128_si32(_mm_srl_epi64(state, toLast)) & 1) == 0)
            return j - pattern.length + 1;
    }
    return -1;
}

// The starts among the sixteen from at whose WIDTH offsets the pattern's bytes are.
template <int WIDTH> __m128i Survivors(const unsigned char *at, const int *offsets, const __m128i *wanted)
{
    __m128i all = _mm_set1_epi8(-1);
    for (int k = 0; k < WIDTH; k++) {
        __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + offsets[k]));
        all = _mm_and_si128(all, _mm_cmpeq_epi8(loaded, wanted[k]));
    }
    return all;
}

// Searches the starts from..last through the filter, which learns as it goes.
template <int WIDTH>
StageResult FilteredScan(const unsigned char *text, int from, int last, const SearchPattern &pattern,
                         Filter<WIDTH> &filter)
{
    __m128i wanted[WIDTH];
    for (int k = 0; k < WIDTH; k++)
        wanted[k] = _mm_set1_epi8(static_cast<char>(pattern.bytes[filter.offsets[k]]));
    int survivors = 0;
    int slot = filter.kept;
    int position = from;
    // Sixteen starts at a time while all sixteen can begin an occurrence, so no load passes the
    // last byte; sixty-four at a time while none survives, the usual case.
    while (position + 15 <= last) {
        if (position + 63 <= last) {
            __m128i any = _mm_or_si128(
                _mm_or_si128(Survivors<WIDTH>(text + position, filter.offsets, wanted),
                             Survivors<WIDTH>(text + position + 16, filter.offsets, wanted)),
                _mm_or_si128(Survivors<WIDTH>(text + position + 32, filter.offsets, wanted),
                             Survivors<WIDTH>(text + position + 48, filter.offsets, wanted)));
            if (_mm_movemask_epi8(any) == 0) {
                position += 64;
                continue;
            }
        }
        unsigned bits = static_cast<unsigned>(
            _mm_movemask_epi8(Survivors<WIDTH>(text + position, filter.offsets, wanted)));
        while (bits != 0) {
            int start = position + __builtin_ctz(bits);
            int agreed = Agreement(text + start, pattern);
            if (agreed == pattern.length)
                return {start, -1, 0};
            bits &= bits - 1;
            survivors++;
            if (OverBudget(filter.budget, survivors, position - from))
                return {-1, start + 1, agreed};
            bool known = false;
            for (int k = 0; k < WIDTH; k++)
                known = known || filter.offsets[k] == agreed;
            if (filter.kept < WIDTH && !known) {
                filter.offsets[slot] = agreed;
                wanted[slot] = _mm_set1_epi8(static_cast<char>(pattern.bytes[agreed]));
                slot = slot == WIDTH - 1 ? filter.kept : slot + 1;
            }
        }
        position += 16;
    }
    // The last few starts, fewer than sixteen.
    for (; position <= last; position++) {
        if (Agreement(text + position, pattern) == pattern.length)
            return {position, -1, 0};
    }
    return {-1, -1, 0};
}

// Fills a filter's offsets: first the clues, most telling first, then others spread over the
// pattern, each offset once where the pattern is long enough.
template <int WIDTH> void ChooseOffsets(Filter<WIDTH> &filter, const int *clues, int clueCount, int patternLength)
{
    int chosen = 0;
    for (int k = -clueCount; k < patternLength + WIDTH && chosen < WIDTH; k++) {
        int q = k < 0 ? clues[clueCount + k]
              : k < WIDTH ? k * (patternLength - 1) / (WIDTH - 1)
                          : k - WIDTH;
        bool taken = false;
        for (int i = 0; i < chosen; i++)
            taken = taken || filter.offsets[i] == q;
        if (!taken)
            filter.offsets[chosen++] = q;
    }
    while (chosen < WIDTH)
        filter.offsets[chosen++] = clues[0];
}

} // namespace

int SearchSse2(const unsigned char *text, int length, const SearchPattern &pattern)
{
    const int last = length - pattern.length; // the last start an occurrence can have
    Filter<PAIR_WIDTH> rarePair = {{pattern.rarest, pattern.other}, PAIR_WIDTH, RARE_PAIR_BUDGET};
    StageResult pair = FilteredScan(text, 0, last, pattern, rarePair);
    if (pair.resume < 0)
        return pair.found;

    // The rarest byte stays; the other is where the pair's last survivor differed, and learns on.
    Filter<PAIR_WIDTH> learningPair = {{}, 1, LEARNING_PAIR_BUDGET};
    const int pairClues[] = {pattern.rarest, pair.mismatch, pattern.other};
    ChooseOffsets(learningPair, pairClues, 3, pattern.length);
    StageResult learning = FilteredScan(text, pair.resume, last, pattern, learningPair);
    if (learning.resume < 0)
        return learning.found;

    // Both rare bytes stay; what the pair learnt last and where its last survivor differed lead
    // the learning offsets.
    const int learnt = learningPair.offsets[1];
    Filter<WIDE_WIDTH> wide = {{}, 2, WIDE_BUDGET};
    const int wideClues[] = {pattern.rarest, pattern.other, learnt, learning.mismatch};
    ChooseOffsets(wide, wideClues, 4, pattern.length);
    StageResult broad = FilteredScan(text, learning.resume, last, pattern, wide);
    if (broad.resume < 0)
        return broad.found;
    return ShiftOr(text, broad.resume, length, pattern);
}

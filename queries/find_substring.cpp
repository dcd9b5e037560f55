// The substring search behind command 1000. A vector filter (SSE2) keeps only the starts where
// two well-chosen bytes of the pattern sit at their offsets, and each survivor is compared in full.
// Data made of few distinct bytes can make survivors dense; once they outnumber a budget that grows
// with the bytes scanned, a filter on four bytes takes over, then one on eight. These two learn: the
// offset where a survivor differed from the pattern joins the filter, so periodic data that agrees
// with the pattern at the filtered bytes soon stops passing. Should the last drown too (data that
// differs from the pattern at a new place each time), the rest of the run is searched bit-parallel
// (shift-or). Every stage does work linear in what it scans, so the whole search is linear in the
// length whatever the data and the pattern.
#include "find_substring.h"

#include <emmintrin.h>
#include <stdint.h>

namespace {

// The filters in the order they are tried: how many bytes of the pattern each compares, and how
// many survivors it may pass before the next takes over: an allowance plus one per so many bytes
// scanned. Each bound is linear in the bytes scanned; the second filter is cheap but gives way
// early, as data that thwarts the pair usually needs more than four bytes to tell it apart.
const int PAIR_ALLOWANCE = 64;
const int PAIR_BYTES_PER_SURVIVOR = 16;
const int NARROW_FILTER = 4;
const int NARROW_ALLOWANCE = 16;
const int NARROW_BYTES_PER_SURVIVOR = 128;
const int WIDE_FILTER = 8;
const int WIDE_ALLOWANCE = 64;
const int WIDE_BYTES_PER_SURVIVOR = 16;

// How common a byte is in what installers search (text, logs, UTF-16 strings, binaries): the
// filter pairs the two rarest bytes of the pattern. Higher is commoner.
int Commonness(unsigned char byte)
{
    // English letter frequency rank, a to z (e is the commonest).
    static const unsigned char letterRank[26] = {2,  19, 11, 9,  0,  15, 16, 7,  4,  22, 21, 10, 13,
                                                 5,  3,  18, 24, 8,  6,  1,  12, 20, 14, 23, 17, 25};
    if (byte == ' ')
        return 1000;
    if (byte >= 'a' && byte <= 'z')
        return 900 - 10 * letterRank[byte - 'a'];
    if (byte >= '0' && byte <= '9')
        return 600;
    if (byte < 0x20 || byte == 0xFF)
        return 550; // line ends, padding and small integers of binaries
    if (byte >= 'A' && byte <= 'Z')
        return 500 - 10 * letterRank[byte - 'A'];
    if (byte < 0x80)
        return 450; // punctuation
    return 300;
}

// How many of the pattern's first bytes the text at this start agrees with: patternLength for an
// occurrence, else the offset of the first byte that differs.
int Agreement(const unsigned char *at, const unsigned char *pattern, int patternLength)
{
    int i = 0;
    while (i < patternLength && at[i] == pattern[i])
        i++;
    return i;
}

// Shift-or over text[start, length): bit q of the state is 0 while the last q + 1 bytes read equal
// the pattern's first q + 1. Starting afresh at start finds only occurrences that begin there or
// later, which is all the filter left unsearched.
template <typename Word>
int ShiftOr(const unsigned char *text, int start, int length, const unsigned char *pattern,
            int patternLength)
{
    Word masks[256];
    for (int byte = 0; byte < 256; byte++)
        masks[byte] = ~static_cast<Word>(0);
    for (int q = 0; q < patternLength; q++)
        masks[pattern[q]] &= ~(static_cast<Word>(1) << q);
    const Word found = static_cast<Word>(1) << (patternLength - 1);
    Word state = ~static_cast<Word>(0);
    for (int j = start; j < length; j++) {
        state = (state << 1) | masks[text[j]];
        if ((state & found) == 0)
            return j - patternLength + 1;
    }
    return -1;
}

int FallBack(const unsigned char *text, int start, int length, const unsigned char *pattern,
             int patternLength)
{
    if (patternLength <= 32)
        return ShiftOr<uint32_t>(text, start, length, pattern, patternLength);
    return ShiftOr<uint64_t>(text, start, length, pattern, patternLength);
}

// The starts among the sixteen from at whose COUNT offsets the pattern's bytes are.
template <int COUNT>
__m128i Survivors(const unsigned char *at, const int *offsets, const __m128i *wanted)
{
    __m128i all = _mm_set1_epi8(-1);
    for (int k = 0; k < COUNT; k++) {
        __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + offsets[k]));
        all = _mm_and_si128(all, _mm_cmpeq_epi8(loaded, wanted[k]));
    }
    return all;
}

// Searches the starts from..last with a filter on COUNT offsets of the pattern. Gives an
// occurrence's start, or -1; *resume is then -1 when there is none, or, when the survivors came too
// thick (never when bytesPerSurvivor is 0), the first start left unsearched, with *mismatch the
// offset at which the last survivor differed. When learning, the offset where a survivor differs
// joins the filter in place of one of those after the first two. A survivor's next start cannot
// begin an occurrence either (the first two offsets are the earliest of their kind), but nothing
// relies on that.
template <int COUNT>
int FilteredScan(const unsigned char *text, int from, int last, const unsigned char *pattern,
                 int patternLength, int *offsets, bool learning, int allowance, int bytesPerSurvivor,
                 int *resume, int *mismatch)
{
    __m128i wanted[COUNT];
    for (int k = 0; k < COUNT; k++)
        wanted[k] = _mm_set1_epi8(static_cast<char>(pattern[offsets[k]]));
    *resume = -1;
    int candidates = 0;
    int slot = 2;
    int position = from;
    // Sixteen starts at a time while all sixteen can begin an occurrence, so no load passes the
    // last byte; sixty-four at a time while none survives, the usual case.
    while (position + 15 <= last) {
        if (position + 63 <= last) {
            __m128i any = _mm_or_si128(
                _mm_or_si128(Survivors<COUNT>(text + position, offsets, wanted),
                             Survivors<COUNT>(text + position + 16, offsets, wanted)),
                _mm_or_si128(Survivors<COUNT>(text + position + 32, offsets, wanted),
                             Survivors<COUNT>(text + position + 48, offsets, wanted)));
            if (_mm_movemask_epi8(any) == 0) {
                position += 64;
                continue;
            }
        }
        __m128i survivors = Survivors<COUNT>(text + position, offsets, wanted);
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(survivors));
        while (bits != 0) {
            int start = position + __builtin_ctz(bits);
            int agreed = Agreement(text + start, pattern, patternLength);
            if (agreed == patternLength)
                return start;
            bits &= bits - 1;
            candidates++;
            if (bytesPerSurvivor > 0 && candidates > allowance + (position - from) / bytesPerSurvivor) {
                *resume = start + 1;
                *mismatch = agreed;
                return -1;
            }
            bool known = false;
            for (int k = 0; k < COUNT; k++)
                known = known || offsets[k] == agreed;
            if (learning && !known) {
                offsets[slot] = agreed;
                wanted[slot] = _mm_set1_epi8(static_cast<char>(pattern[agreed]));
                slot = slot == COUNT - 1 ? 2 : slot + 1;
            }
        }
        position += 16;
    }
    // The last few starts, fewer than sixteen.
    for (; position <= last; position++) {
        if (Agreement(text + position, pattern, patternLength) == patternLength)
            return position;
    }
    return -1;
}

// Offsets for a filter of count bytes: the given ones, then others spread over the pattern, each
// offset once where the pattern is long enough.
void ChooseOffsets(int *offsets, int count, const int *given, int givenCount, int patternLength)
{
    int chosen = 0;
    for (int k = -givenCount; k < patternLength + count && chosen < count; k++) {
        int q = k < 0 ? given[givenCount + k]
              : k < count ? k * (patternLength - 1) / (count - 1)
                          : k - count;
        bool taken = false;
        for (int i = 0; i < chosen; i++)
            taken = taken || offsets[i] == q;
        if (!taken)
            offsets[chosen++] = q;
    }
    while (chosen < count)
        offsets[chosen++] = given[0];
}

} // namespace

const char *FindSubstring(const char *bytes, int length, const char *pattern)
{
    const unsigned char *text = reinterpret_cast<const unsigned char *>(bytes);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(pattern);
    int m = 0;
    while (p[m] != '\0')
        m++;
    if (m == 0)
        return bytes;
    const int last = length - m; // the last position where an occurrence can start
    if (last < 0)
        return nullptr;

    // The rarest byte, then the rarest of a different value, so that periodic patterns and data of
    // two or three distinct bytes do not pass the filter everywhere.
    int first = 0;
    for (int q = 1; q < m; q++) {
        if (Commonness(p[q]) < Commonness(p[first]))
            first = q;
    }
    int second = -1;
    for (int q = 0; q < m; q++) {
        if (p[q] != p[first] && (second < 0 || Commonness(p[q]) < Commonness(p[second])))
            second = q;
    }
    if (second < 0) // one byte repeated: the farthest copy
        second = first >= m - 1 - first ? 0 : m - 1;

    // Each filter starts where the one before gave up, knowing its offsets and the offset at
    // which the survivor that ended it differed; shift-or ends the search if the last drowns too.
    int pair[2] = {first, second};
    int resume = 0;
    int mismatch = 0;
    int found = FilteredScan<2>(text, 0, last, p, m, pair, false, PAIR_ALLOWANCE,
                                PAIR_BYTES_PER_SURVIVOR, &resume, &mismatch);
    if (found >= 0 || resume < 0)
        return found < 0 ? nullptr : bytes + found;

    const int afterPair[3] = {first, second, mismatch};
    int narrow[NARROW_FILTER];
    ChooseOffsets(narrow, NARROW_FILTER, afterPair, 3, m);
    found = FilteredScan<NARROW_FILTER>(text, resume, last, p, m, narrow, true, NARROW_ALLOWANCE,
                                        NARROW_BYTES_PER_SURVIVOR, &resume, &mismatch);
    if (found >= 0 || resume < 0)
        return found < 0 ? nullptr : bytes + found;

    int afterNarrow[NARROW_FILTER + 1];
    for (int k = 0; k < NARROW_FILTER; k++)
        afterNarrow[k] = narrow[k];
    afterNarrow[NARROW_FILTER] = mismatch;
    int wide[WIDE_FILTER];
    ChooseOffsets(wide, WIDE_FILTER, afterNarrow, NARROW_FILTER + 1, m);
    // Shift-or takes patterns of up to 64 bytes; a longer one stays with the widest filter.
    found = FilteredScan<WIDE_FILTER>(text, resume, last, p, m, wide, true, WIDE_ALLOWANCE,
                                      m <= 64 ? WIDE_BYTES_PER_SURVIVOR : 0, &resume, &mismatch);
    if (found < 0 && resume >= 0)
        found = FallBack(text, resume, length, p, m);
    return found < 0 ? nullptr : bytes + found;
}

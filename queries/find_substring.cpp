// The substring search behind command 1000. A vector filter (SSE2) keeps only the starts where
// two well-chosen bytes of the pattern sit at their offsets, and each survivor is compared in full.
// Data made of few distinct bytes can make survivors dense; once they outnumber a budget that grows
// with the bytes scanned, the next filter takes over. The next two learn: the offset at which a
// survivor differed from the pattern joins the filter, so periodic data that agrees with the pattern
// at the filtered bytes soon stops passing. First the rarest byte and one learnt byte, then eight
// bytes. Should the last drown too (data that differs from the pattern at a new place each time),
// the rest of the run is searched bit-parallel (shift-or). Every stage does work linear in what it
// scans, so the whole search is linear in the length whatever the data and the pattern.
#include "find_substring.h"

#include <emmintrin.h>
#include <stdint.h>

namespace {

// The filters in the order they are tried: how many bytes of the pattern each compares, and how
// many survivors it may pass before the next takes over: an allowance plus one per so many bytes
// scanned. Each bound is linear in the bytes scanned. The second filter is as cheap as the first
// but gives way early: it only helps when one byte tells the data from the pattern, and random data
// over few letters needs several.
const int PAIR_ALLOWANCE = 16;
const int PAIR_BYTES_PER_SURVIVOR = 16;
const int NARROW_FILTER = 2;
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
// later, which is all the filters left unsearched. Written for patterns of 62 to 64 bytes, which
// the command never makes.
int ShiftOrByByte(const unsigned char *text, int start, int length, const unsigned char *pattern,
                  int patternLength)
{
    uint64_t masks[256];
    for (int byte = 0; byte < 256; byte++)
        masks[byte] = ~static_cast<uint64_t>(0);
    for (int q = 0; q < patternLength; q++)
        masks[pattern[q]] &= ~(static_cast<uint64_t>(1) << q);
    const uint64_t found = static_cast<uint64_t>(1) << (patternLength - 1);
    uint64_t state = ~static_cast<uint64_t>(0);
    for (int j = start; j < length; j++) {
        state = (state << 1) | masks[text[j]];
        if ((state & found) == 0)
            return j - patternLength + 1;
    }
    return -1;
}

// The same four bytes a step, for patterns of up to 61 bytes, in the 64-bit lane of an SSE2
// register. The masks leave every bit from patternLength up clear, so those bits of the state
// only carry bit patternLength - 1 upwards: after a step, bits patternLength - 1 to
// patternLength + 2 tell whether an occurrence ended at each of its four bytes, and one test a
// step is enough. The four masks combine apart from the state, so the state waits on two
// operations every four bytes rather than two every byte.
int ShiftOrByFour(const unsigned char *text, int start, int length, const unsigned char *pattern,
                  int patternLength)
{
    uint64_t masks[256];
    const uint64_t used = (static_cast<uint64_t>(1) << patternLength) - 1;
    for (int byte = 0; byte < 256; byte++)
        masks[byte] = used;
    for (int q = 0; q < patternLength; q++)
        masks[pattern[q]] &= ~(static_cast<uint64_t>(1) << q);
    const __m128i toLast = _mm_cvtsi32_si128(patternLength - 1);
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
            return j + 3 - d - patternLength + 1;
        }
    }
    for (; j < length; j++) {
        __m128i mask = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&masks[text[j]]));
        state = _mm_or_si128(_mm_slli_epi64(state, 1), mask);
        if ((_mm_cvtsi128_si32(_mm_srl_epi64(state, toLast)) & 1) == 0)
            return j - patternLength + 1;
    }
    return -1;
}

int FallBack(const unsigned char *text, int start, int length, const unsigned char *pattern,
             int patternLength)
{
    if (patternLength <= 61)
        return ShiftOrByFour(text, start, length, pattern, patternLength);
    return ShiftOrByByte(text, start, length, pattern, patternLength);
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
// offset at which the last survivor differed. Unless kept is COUNT, the offset where a survivor
// differs joins the filter in place of one of those after the first kept, in turn.
template <int COUNT>
int FilteredScan(const unsigned char *text, int from, int last, const unsigned char *pattern,
                 int patternLength, int *offsets, int kept, int allowance, int bytesPerSurvivor,
                 int *resume, int *mismatch)
{
    __m128i wanted[COUNT];
    for (int k = 0; k < COUNT; k++)
        wanted[k] = _mm_set1_epi8(static_cast<char>(pattern[offsets[k]]));
    *resume = -1;
    int candidates = 0;
    int slot = kept;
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
            if (kept < COUNT && !known) {
                offsets[slot] = agreed;
                wanted[slot] = _mm_set1_epi8(static_cast<char>(pattern[agreed]));
                slot = slot == COUNT - 1 ? kept : slot + 1;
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
    int found = FilteredScan<2>(text, 0, last, p, m, pair, 2, PAIR_ALLOWANCE,
                                PAIR_BYTES_PER_SURVIVOR, &resume, &mismatch);
    if (found >= 0 || resume < 0)
        return found < 0 ? nullptr : bytes + found;

    const int afterPair[3] = {first, mismatch, second};
    int narrow[NARROW_FILTER];
    ChooseOffsets(narrow, NARROW_FILTER, afterPair, 3, m);
    found = FilteredScan<NARROW_FILTER>(text, resume, last, p, m, narrow, 1, NARROW_ALLOWANCE,
                                        NARROW_BYTES_PER_SURVIVOR, &resume, &mismatch);
    if (found >= 0 || resume < 0)
        return found < 0 ? nullptr : bytes + found;

    const int afterNarrow[4] = {first, second, narrow[1], mismatch};
    int wide[WIDE_FILTER];
    ChooseOffsets(wide, WIDE_FILTER, afterNarrow, 4, m);
    // Shift-or takes patterns of up to 64 bytes; a longer one stays with the widest filter.
    found = FilteredScan<WIDE_FILTER>(text, resume, last, p, m, wide, 2, WIDE_ALLOWANCE,
                                      m <= 64 ? WIDE_BYTES_PER_SURVIVOR : 0, &resume, &mismatch);
    if (found < 0 && resume >= 0)
        found = FallBack(text, resume, length, p, m);
    return found < 0 ? nullptr : bytes + found;
}

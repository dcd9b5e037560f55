// The substring search behind command 1000, in three stages. A vector filter (SSE2) keeps only the
// starts where two well-chosen bytes of the pattern sit at their offsets, and each survivor is
// compared in full. Data made of few distinct bytes can make survivors dense; once they outnumber a
// budget that grows with the bytes scanned, a filter on eight bytes of the pattern takes over, and
// should that drown too (periodic data that agrees with the pattern almost everywhere), the rest of
// the run is searched bit-parallel (shift-or). Each stage does work linear in what it scans, so the
// whole search is linear in the length whatever the data and the pattern.
#include "find_substring.h"

#include <emmintrin.h>
#include <stdint.h>

namespace {

// Survivors a filter may pass before the next stage takes over: a fixed allowance plus one per this
// many bytes it scanned.
const int CANDIDATE_ALLOWANCE = 64;
const int BYTES_PER_CANDIDATE = 16;
// The bytes of the pattern the second filter compares.
const int WIDE_FILTER = 8;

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

bool MatchesAt(const unsigned char *at, const unsigned char *pattern, int patternLength)
{
    for (int i = 0; i < patternLength; i++) {
        if (at[i] != pattern[i])
            return false;
    }
    return true;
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
    __m128i all = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at + offsets[0])), wanted[0]);
    for (int k = 1; k < COUNT; k++) {
        __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + offsets[k]));
        all = _mm_and_si128(all, _mm_cmpeq_epi8(loaded, wanted[k]));
    }
    return all;
}

// Searches the starts from..last with a filter on COUNT offsets of the pattern. Gives an
// occurrence's start, or -1; *resume is then -1 when there is none, or, when the survivors came too
// thick and mayGiveUp allows, the first start left unsearched.
template <int COUNT>
int FilteredScan(const unsigned char *text, int from, int last, const unsigned char *pattern,
                 int patternLength, const int *offsets, bool mayGiveUp, int *resume)
{
    __m128i wanted[COUNT];
    for (int k = 0; k < COUNT; k++)
        wanted[k] = _mm_set1_epi8(static_cast<char>(pattern[offsets[k]]));
    *resume = -1;
    int candidates = 0;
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
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(Survivors<COUNT>(text + position, offsets, wanted)));
        while (bits != 0) {
            int start = position + __builtin_ctz(bits);
            if (MatchesAt(text + start, pattern, patternLength))
                return start;
            bits &= bits - 1;
            candidates++;
            if (mayGiveUp && candidates > CANDIDATE_ALLOWANCE + (position - from) / BYTES_PER_CANDIDATE) {
                *resume = start + 1;
                return -1;
            }
        }
        position += 16;
    }
    // The last few starts, fewer than sixteen.
    for (; position <= last; position++) {
        if (MatchesAt(text + position, pattern, patternLength))
            return position;
    }
    return -1;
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

    // The second filter: those two and six more spread over the pattern, each offset once where
    // the pattern is long enough.
    int wide[WIDE_FILTER];
    int count = 0;
    for (int k = -2; k < m + WIDE_FILTER && count < WIDE_FILTER; k++) {
        int q = k == -2 ? first : k == -1 ? second : k < WIDE_FILTER ? k * (m - 1) / (WIDE_FILTER - 1) : k - WIDE_FILTER;
        bool taken = false;
        for (int i = 0; i < count; i++)
            taken = taken || wide[i] == q;
        if (!taken)
            wide[count++] = q;
    }
    while (count < WIDE_FILTER)
        wide[count++] = first;

    const int pair[2] = {first, second};
    const bool shiftOr = m <= 64;
    int resume = 0;
    int found = FilteredScan<2>(text, 0, last, p, m, pair, true, &resume);
    if (found < 0 && resume >= 0)
        found = FilteredScan<WIDE_FILTER>(text, resume, last, p, m, wide, shiftOr, &resume);
    if (found < 0 && resume >= 0)
        found = FallBack(text, resume, length, p, m);
    return found < 0 ? nullptr : bytes + found;
}

// The substring search behind command 1000. A vector filter (SSE2) keeps only the positions where
// two well-chosen bytes of the pattern sit at their offsets, and each survivor is compared in full.
// Data made of few distinct bytes can make survivors dense; once they outnumber a budget that grows
// with the bytes scanned, the rest of the run is searched bit-parallel (shift-or), so the work stays
// linear in the length whatever the data and the pattern.
#include "find_substring.h"

#include <emmintrin.h>
#include <stdint.h>

namespace {

// Survivors allowed before the fallback: a fixed allowance plus one per this many bytes scanned.
const int CANDIDATE_ALLOWANCE = 64;
const int BYTES_PER_CANDIDATE = 16;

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

    const bool fallback = m <= 64;
    int candidates = 0;
    int position = 0;
    const __m128i firstByte = _mm_set1_epi8(static_cast<char>(p[first]));
    const __m128i secondByte = _mm_set1_epi8(static_cast<char>(p[second]));
    // Sixteen starts at a time, while all sixteen can hold an occurrence: no load passes length.
    for (; position + 15 <= last; position += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + position + first));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + position + second));
        unsigned bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, firstByte), _mm_cmpeq_epi8(b, secondByte))));
        while (bits != 0) {
            int start = position + __builtin_ctz(bits);
            if (MatchesAt(text + start, p, m))
                return bytes + start;
            bits &= bits - 1;
            candidates++;
            if (fallback && candidates > CANDIDATE_ALLOWANCE + position / BYTES_PER_CANDIDATE) {
                int found = FallBack(text, start + 1, length, p, m);
                return found < 0 ? nullptr : bytes + found;
            }
        }
    }
    // The last few starts, fewer than sixteen.
    for (; position <= last; position++) {
        if (text[position + first] == p[first] && text[position + second] == p[second] &&
            MatchesAt(text + position, p, m))
            return bytes + position;
    }
    return nullptr;
}

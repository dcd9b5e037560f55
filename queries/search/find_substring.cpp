// The substring search behind command 1000, and the choice of kernel. Every kernel runs the chain
// of stages (stages/stage_chain.h), from a plan made once a call: the vector kernels first sample a
// long pattern, then look at its rarest byte alone, then at its two rarest, by a fixed table of how
// common bytes are; the portable kernel starts at the two rarest. The portable kernel runs on any
// i686 processor; the SSE2 and AVX2 ones are several times faster. This file is built without
// vector instructions.
#include "find_substring.h"

#include <assert.h>

#include "../../platform/win32.h"
#include "kernels/search_kernels.h"

namespace {

// How common a byte is in what installers search (text, logs, UTF-16 strings, binaries). Higher is
// commoner. No run has set the scores against others (docs/tuning.md): make microbench
// WORKLOAD=text TEXT=Ready.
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

// The rarest byte, then the rarest of a different value, so that periodic patterns and data of two
// or three distinct bytes do not pass the filter everywhere.
SearchPattern Describe(const unsigned char *bytes, int length)
{
    SearchPattern pattern = {bytes, length, 0, -1};
    for (int q = 1; q < length; q++) {
        if (Commonness(bytes[q]) < Commonness(bytes[pattern.rarest]))
            pattern.rarest = q;
    }
    for (int q = 0; q < length; q++) {
        if (bytes[q] != bytes[pattern.rarest] &&
            (pattern.other < 0 || Commonness(bytes[q]) < Commonness(bytes[pattern.other])))
            pattern.other = q;
    }
    if (pattern.other < 0) // one byte repeated: the farthest copy
        pattern.other = pattern.rarest >= length - 1 - pattern.rarest ? 0 : length - 1;
    return pattern;
}

} // namespace

void PlanSearch(const char *pattern, int level, ChunkSearch &search)
{
    SearchPlan &plan = search.plan;
    // A known level; whether the processor runs it is the caller's one ask, not repeated here.
    assert(SEARCH_LEVEL_PORTABLE <= level && level < SEARCH_LEVEL_COUNT);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(pattern);
    int m = 0;
    while (p[m] != '\0' && m <= SEARCH_PATTERN_LONGEST)
        m++;
    plan.pattern = m == 0 || m > SEARCH_PATTERN_LONGEST ? SearchPattern{p, m, 0, 0} : Describe(p, m);
    plan.level = level;
    search.memory.stage = 0; // the cheapest stage
    search.memory.chunks = 0;
    search.memory.doublings = 0;
    search.memory.tried = -1;
    search.memory.pairLearnt = false;
    search.memory.wideLearnt = false;
    search.memory.wideOften = false;
    plan.distinct = 0;
    for (int q = 0; q < m && plan.distinct <= GAP_VALUES_MOST; q++) {
        bool seen = false;
        for (int i = 0; i < plan.distinct && i < GAP_VALUES_MOST; i++)
            seen = seen || plan.values[i] == p[q];
        if (!seen) {
            if (plan.distinct < GAP_VALUES_MOST)
                plan.values[plan.distinct] = p[q];
            plan.distinct++;
        }
    }
    plan.period = 0;
    for (int period = GAP_PERIOD_LONGEST; period >= 1; period--) {
        bool repeats = period < m;
        for (int q = period; q < m && repeats; q++)
            repeats = p[q] == p[q - period];
        if (repeats)
            plan.period = period;
    }
    plan.spread = m > 0;
    for (int q = 1; q < m; q += 2)
        plan.spread = plan.spread && p[q] == ' ';
    plan.masksBuilt = false;
    plan.piecesBuilt = false;
    plan.codeStepsBuilt = false;
    plan.coverBuilt = false;
}

const char *FindInChunk(const char *bytes, int length, ChunkSearch &search)
{
    const SearchPlan &plan = search.plan;
    const int m = plan.pattern.length;
    // The pattern still in place: its terminator where PlanSearch found it.
    assert(m > SEARCH_PATTERN_LONGEST || plan.pattern.bytes[m] == '\0');
    if (m == 0)
        return bytes;
    if (m > SEARCH_PATTERN_LONGEST || m > length)
        return nullptr;
    const unsigned char *text = reinterpret_cast<const unsigned char *>(bytes);
    const int found = plan.level >= SEARCH_LEVEL_AVX2   ? SearchAvx2(text, length, search)
                      : plan.level >= SEARCH_LEVEL_SSE2 ? SearchSse2(text, length, search)
                                                         : SearchPortable(text, length, search);
    return found < 0 ? nullptr : bytes + found;
}

const char *FindSubstring(const char *bytes, int length, const char *pattern, int level)
{
    ChunkSearch search;
    PlanSearch(pattern, level, search);
    return FindInChunk(bytes, length, search);
}

// What the search kernels share with the search that picks one (find_substring.cpp). Each kernel is
// a translation unit of its own, built with its own instruction set: everything in this header is
// data, or has internal linkage, so that no function built for SSE2 can be the copy the linker
// keeps for code that runs on every processor.
#ifndef QZSETUP_SEARCH_KERNELS_H
#define QZSETUP_SEARCH_KERNELS_H

// The pattern as the filters see it: its bytes, its length (1 to SEARCH_PATTERN_LONGEST), its
// rarest byte and the rarest byte of another value (offsets into the pattern; the same offset only
// for a pattern of one byte).
struct SearchPattern {
    const unsigned char *bytes;
    int length;
    int rarest;
    int other;
};

// The outcome of one filter stage: found is an occurrence's start, or -1. Without one, resume is
// -1 when the stage searched every start, or the first start it left to the next stage once its
// survivors came too thick; mismatch is then the offset at which its last survivor differed.
struct StageResult {
    int found;
    int resume;
    int mismatch;
};

// How many survivors a filter may pass before the next stage takes over: an allowance, plus one
// per so many bytes scanned. Linear in the bytes scanned, so every stage is.
struct SurvivorBudget {
    int allowance;
    int bytesPerSurvivor;
};

// The filter on the two rarest bytes, which every kernel starts with.
const SurvivorBudget RARE_PAIR_BUDGET = {16, 16};

// The start of the first occurrence in text[0, length) of a pattern no longer than length, or -1.
int SearchPortable(const unsigned char *text, int length, const SearchPattern &pattern);
int SearchSse2(const unsigned char *text, int length, const SearchPattern &pattern);
int SearchAvx2(const unsigned char *text, int length, const SearchPattern &pattern);

namespace {

// How many of the pattern's first bytes the text at this start agrees with: the pattern's length
// for an occurrence, else the offset of the first byte that differs.
inline int Agreement(const unsigned char *at, const SearchPattern &pattern)
{
    int i = 0;
    while (i < pattern.length && at[i] == pattern.bytes[i])
        i++;
    return i;
}

// Whether a stage that has scanned so many bytes from its start and passed so many survivors has
// gone over its budget.
inline bool OverBudget(const SurvivorBudget &budget, int survivors, int scanned)
{
    return survivors > budget.allowance + scanned / budget.bytesPerSurvivor;
}

} // namespace

#endif

// The plan of one call's search: the pattern as the filters see it and the tables the stages read,
// built before a stage first scans and only read while it does; and apart from it, what the search
// of one chunk leaves to the next. The ground floor of the search: everything else takes these
// types from here, and this header includes nothing of the search.
#ifndef QZSETUP_SEARCH_PLAN_H
#define QZSETUP_SEARCH_PLAN_H

#include <stdint.h>

// The longest pattern the search takes: every kernel ends in shift-or over a 64-bit state at most,
// and its four bytes a step carry into three bits above the pattern. file_search.h holds the
// command's longest spread text to it at compile time.
const int SEARCH_PATTERN_LONGEST = 64 - 3;

// The pattern as the filters see it: its bytes, its length (1 to SEARCH_PATTERN_LONGEST), its
// rarest byte and the rarest byte of another value (offsets into the pattern; the same offset only
// for a pattern of one byte).
struct SearchPattern {
    const unsigned char *bytes;
    int length;
    int rarest;
    int other;
};

// The offsets each learning filter compares at once: the pair's and the wide filter's.
const int PAIR_FILTER_OFFSETS = 2;
const int WIDE_FILTER_OFFSETS = 8;

// The most codes shift-or over codes tells apart: one for each byte value of the longest pattern,
// and one for every byte the pattern lacks.
const int SEARCH_CODES_MOST = SEARCH_PATTERN_LONGEST + 1;

// What the search of one chunk leaves to the next chunk of the same call: the stage it ended in,
// which the next chunk starts in, the chunks since the cheaper stages were last tried, and the
// offsets the learning filters had learnt, so that data that needs a costly stage pays for the
// cheap ones only now and then.
struct SearchMemory {
    int stage;
    int chunks; // chunks searched since the cheaper stages were last tried
    int doublings; // of the wait from one try of the cheaper stages to the next, since the first
    int tried;     // the stage the chunks before the last try ended in, until the chunk after it; else -1
    int pairOffsets[PAIR_FILTER_OFFSETS];
    int wideOffsets[WIDE_FILTER_OFFSETS];
    bool pairLearnt;
    bool wideLearnt;
    bool wideOften; // the wide filter's survivors came often, so its next scan passes them at once
};

// Sampling looks its samples up among the pattern's pieces in a table of 1 << SAMPLE_HASH_BITS
// entries (docs/tuning.md: make microbench WORKLOAD=random3 TEXT=abbabaabbbababbaababbbaabababba);
// gap takes patterns of at most GAP_VALUES_MOST byte values.
const int SAMPLE_HASH_BITS = 7;
const int GAP_VALUES_MOST = 3;
// Gap also tells apart the stretches that repeat the pattern's period, where it has one of at most
// GAP_PERIOD_LONGEST bytes.
const int GAP_PERIOD_LONGEST = 16;

// One call's plan: the pattern, the kernel, and the tables the stages read. The chain builds a
// stage's tables (each stage's Ready step) before the stage first scans; the scans only read them.
struct SearchPlan {
    SearchPattern pattern;
    int level;
    // How many byte values the pattern holds, up to GAP_VALUES_MOST + 1 (which stands for more),
    // and the first of them.
    int distinct;
    unsigned char values[GAP_VALUES_MOST];
    // The pattern's shortest period p (byte q + p is byte q wherever both lie in it), where it is
    // at most GAP_PERIOD_LONGEST; else 0.
    int period;
    bool spread; // a space at every odd offset, as in every spread text
    // Which tables below are built, each once, by the Ready step of a stage that reads it.
    bool masksBuilt;
    bool piecesBuilt;
    bool codeStepsBuilt;
    bool coverBuilt;
    // Shift-or: bit q of masks[b] is clear where the pattern's byte q is b; bits from the
    // pattern's length up are clear.
    uint64_t masks[256];
    // Sampling: bit o of pieces[h] is set where the pattern's eight bytes from o hash to h; the
    // bytes every piece of an even (0) or odd (1) offset holds at the same place, as a mask and
    // their values over the sample's low and high four bytes.
    uint64_t pieces[1 << SAMPLE_HASH_BITS];
    uint32_t sameMask[2][2];
    uint32_t sameValue[2][2];
    // The wide filter's offsets after the two rare bytes, which it keeps: at each, the pattern
    // moved by some shift shorter than itself disagrees with itself where the rare bytes do not
    // tell that shift apart; coverCount of them.
    int cover[WIDE_FILTER_OFFSETS - 2];
    int coverCount;
    // Shift-or over codes: codes[b] is 0 for a byte the pattern lacks, else b's place among the
    // pattern's byte values, from 1, in the order they first appear (codeCount codes in all, 0
    // included); bit h of highNibbles is set where a byte of the pattern has the high nibble h;
    // codeSteps holds shift-or's step over codeStepBytes bytes (two, or four where the table has
    // room for every four codes) for each run of that many codes, read as the digits of its index
    // in base codeCount, the first byte's the highest: codeSteps[a * codeCount + b] for two.
    unsigned char codes[256];
    int codeCount;
    unsigned highNibbles;
    int codeStepBytes;
    uint64_t codeSteps[SEARCH_CODES_MOST * SEARCH_CODES_MOST];
};

// One call's search: its plan, and what each chunk leaves to the next. It lives in the caller's
// frame for one call; nothing of it survives the call.
struct ChunkSearch {
    SearchPlan plan;
    SearchMemory memory;
};

#endif

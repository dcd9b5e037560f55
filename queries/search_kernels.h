// What the search kernels share with the search that picks one (find_substring.cpp). Each kernel is
// a translation unit of its own, built with its own instruction set: everything in this header is
// data, or has internal linkage, so that no function built for SSE2 or AVX2 can be the copy the
// linker keeps for code that runs on every processor.
//
// A kernel searches a chunk in stages, cheapest first. Each stage searches the starts in order from
// where the one before stopped, and stops itself once its work outruns its budget, which grows with
// the bytes it has scanned: so every stage is linear in what it scans, and the chain of them is
// linear in the chunk. The stage a chunk ended in is where the next chunk of the call begins, and
// every SEARCH_RETRY_CHUNKS chunks the search begins at the cheapest again, in case the data changed.
// Why the work outside the budgets is linear too:
// - a filter's scan does a fixed number of compares a block of starts; where it compares survivors
//   on the way (LONE_SURVIVOR_BYTES: in 64-bit code the lowest and highest of each block, in
//   32-bit code the lowest of each vector), that is one or two more a vector, uncharged, and only
//   the survivors it stops at are charged;
// - a survivor compared in full reads at most the pattern's length, or a vector or two;
// - the vector kernels' floors read each byte from at most two of their stripes (the AVX2 one
//   codes it once for each); where a stripe sees an occurrence end, shift-or in a register
//   searches from the first ending not yet ruled out, once, since the search then returns;
// - the portable floor over codes, in 32-bit code, reads each byte once, after a row of its table
//   for each of the 256 byte values, once a chunk.
//
//   stage = FirstStage(memory)    the stage the chunk before ended in, now and then the cheapest
//   from = 0
//   loop
//       if the stage does not apply to the pattern: stage = the next one; continue
//       found, resume = the stage over the starts from..length - m
//       if resume < 0             it searched every start: found is the first occurrence, or -1
//           memory.stage = stage; return found
//       from = resume             over its budget, with every start before resume searched
//       stage = the next one      shift-or, the last, never gives way
#ifndef QZSETUP_SEARCH_KERNELS_H
#define QZSETUP_SEARCH_KERNELS_H

#include <assert.h>
#include <stdint.h>

#include "find_substring.h"

// The stages, cheapest first. A stage that does not apply to the pattern is passed over.
enum SearchStage {
    STAGE_SAMPLING,      // vector kernels, patterns of SAMPLING_SHORTEST bytes or more
    STAGE_RARE_BYTE,     // vector kernels, patterns of two bytes or more: the rarest byte alone
    STAGE_RARE_PAIR,     // the two rarest bytes; one byte for a pattern of one
    STAGE_LEARNING_PAIR, // vector kernels: the rarest byte and one learnt from survivors
    STAGE_WIDE,          // vector kernels: eight offsets, rare pair and cover kept, others learnt
    STAGE_GAP,           // vector kernels, patterns of at most GAP_VALUES_MOST byte values
    STAGE_SHIFT_OR,      // the floor: bit-parallel, never gives up
};

const int SEARCH_RETRY_CHUNKS = 16;

// Sampling reads eight bytes every length - 7, so that every occurrence holds one sample whole.
const int SAMPLING_SHORTEST = 23;
const int SAMPLE_BYTES = 8;
// Gap looks only at stretches made of the pattern's own byte values (at most GAP_VALUES_MOST of
// them), at least its length long; for a pattern whose period is at most GAP_PERIOD_LONGEST, only
// at those that also repeat the period, at least its length less the period long, with the period
// of bytes after them. It reads GAP_SPAN bytes at a time, a 32-bit word of bits; a stretch with at
// most GAP_STARTS_COMPARED starts has each compared rather than handed to shift-or. Evidence for
// the period, in make microbench: slipped (the bench's row) ran at 0.76 ticks a byte in 32-bit
// code and 0.67 in 64-bit code before, where its stretches of a and space ran on and gap gave way
// to the floor, and at 0.18 and 0.21 with it; the hunt's letters-1 (length 59, seed 0) at 0.55
// and 0.51 before, 0.26 and 0.23 with it; runs, broken by a byte the pattern lacks, where the
// period marks a second byte at each break, at 0.30 and 0.18 before, 0.28 and 0.26 with it.
const int GAP_SPAN = 32;
const int GAP_STARTS_COMPARED = 4;

// The outcome of one stage: found is an occurrence's start, or -1. Without one, resume is -1 when
// the stage searched every start, or the first start it left to the next stage once its work
// outran its budget; mismatch is then the offset at which its last survivor differed.
struct StageResult {
    int found;
    int resume;
    int mismatch;
};

// How much work a stage may do before the next takes over: an allowance, plus one unit per so many
// bytes scanned. A unit is a survivor compared in full (at most the pattern's length in bytes, and
// for the portable kernel's rare pair a survivor's every PORTABLE_AGREED_BYTES bytes too), for
// sampling a sample looked up among the pieces as well, or, for gap, a byte handed to shift-or
// (and GAP_MARK_UNITS for each marked byte it stops at: one the pattern does not hold, or one
// that breaks its period).
struct StageBudget {
    int allowance;
    int bytesPerUnit;
};

// The evidence for each budget's value. Most came with their stage, and stand on the make bench rows whose chunks end in
// that stage, as the sample of the run at commit 4252c66 gives them (`git show
// a2962bc:docs/performance.md`; the AVX2 column, the 32-bit DLL / the x64 twin).

// The rarest byte alone reads half the bytes the pair does, and pays for it in survivors the pair
// would have passed over: it is worth it only where that byte is all but absent from the data.
// Evidence: periodic, the row it was made for (its byte b is all but absent), 0.89 / 0.84, where
// the run at 088971b, before the stage, had 0.81 / 0.81; the text rows, where it gives way to the
// rare pair, as before (Ready: 0.83 / 0.83 against 0.85 / 0.82).
const StageBudget RARE_BYTE_BUDGET = {16, 4096};
// A survivor a vector filter stops at costs a mispredicted exit from its scan, the compare and the
// way back in, 40 to 80 cycles, as much as 200 bytes or so of the AVX2 floor (0.2 to 0.3 cycles a
// byte): at one charged survivor every 256 bytes no filter costs much more than the floor it would
// hand over to. Evidence: at one every 16 (the value until the floor took four stripes at once),
// the wide filter ran the hunt's near-copies-at (length 15, seed 78: the text's copies, each with
// its fifth letter changed, one survivor every 16 bytes) at 1.0 GB/s in memory, the floor at 5;
// the text rows for the short texts, Q, OK and Ready, end here in every vector kernel, as before.
const StageBudget RARE_PAIR_BUDGET = {16, 256};
// The portable kernel's survivors cost a byte loop that ends in a branch no processor foretells,
// 40 cycles or more, as much as 50 bytes of its floor (0.8 ticks a byte in 32-bit code, four bytes
// a step at every length): at one every 64 bytes the pair costs no more than the floor it hands
// over to. Evidence: at one every 16, make microbench BITS=32 ran the hunt's slipping (length 23,
// seed 27) at 5.1 ticks a byte and letters-4 (21, 59) at 2.3 to 2.9, the floor at 0.8; at one
// every 32 to 128 both ran at 0.8, and the text rows for Q, OK and Ready, which end here, at 0.70
// to 0.76 at every value from 16 to 128. The allowance was 64 until f5875d4, with no figure kept.
// A survivor that agrees with the pattern for long costs a turn of the loop for each byte too: it
// is charged a unit more for every PORTABLE_AGREED_BYTES bytes it agreed. Evidence: without that,
// slipping (length 59, seed 124) ran at 3.3 ticks a byte in 64-bit code and (55, 124) at 4.0 in
// 32-bit code; with it at 0.79 and 1.22, the floor's 0.78 and 1.3, the rows above unchanged (at 8
// bytes, no figure moved further).
const StageBudget PORTABLE_PAIR_BUDGET = {16, 64};
const int PORTABLE_AGREED_BYTES = 16;
// Sampling's survivors are rare on text; on data the pattern agrees with, every sample is one. On
// data of the pattern's own bytes every sample is looked up, one every length - 7 bytes, and
// sampling gives way even where the lookups find no piece: a lookup costs a stop of the sampler,
// as a filter's survivor does (RARE_PAIR_BUDGET). At one every 64 bytes, random spaces and a's
// (the hunt's letters-1, length 23) kept sampling at 4.6 GB/s in memory, the floor at 5.8.
// Evidence: text and utf16 with the 41-byte text, 0.87 / 0.89 and 0.88 / 0.88; random3, whose
// chunks also end here, 0.76 / 0.77.
const StageBudget SAMPLING_BUDGET = {16, 256};
// The learning pair is as cheap as the rare pair: it only helps when one byte tells the data from
// the pattern, and random data over few letters needs several, which the wide filter has. Its
// value: as the rare pair's. Evidence: period4 ends here, 0.83 / 0.82 at 128 bytes a survivor.
const StageBudget LEARNING_PAIR_BUDGET = {16, 256};
// The wide filter's scan alone costs half what the SSE2 floor does: it is worth it only where its
// survivors are rarer still. Evidence: at one per 256 bytes, random a's and spaces (the hunt's
// letters-1, length 59) kept it at 2.8 GB/s (SSE2) and 3.3 (AVX2) in memory, against 4.0 and 5.2
// at one per 1024; no bench row ends here, the search tests' random a, b and space do. The
// allowance is 16, not the 64 it was: beside the pass on the way, the survivors charged are the
// pass's stops, each a way out of it and back, and near-copies of a short text stopped it more
// often than a floor costs. Evidence, in make microbench (32-bit / 64-bit code, ticks a byte, 16
// against 64): the hunt's near-copies-2 (length 19, seed 92, 10 byte values) 0.45 / 0.41 against
// 0.55 / 0.45, the pair floor's pace; near-copies (25, 88) 0.44 / 0.35 against 0.50 / 0.35;
// near-copies (57, 52), near-copies-slid (17, 0), budget-edge, near-copies-at and the long text
// row as before.
const StageBudget WIDE_BUDGET = {16, 1024};
// Beside the AVX2 floor where it takes four bytes a lookup (patterns of at most six byte values),
// the wide filter's scan and stops cost more than the floor once survivors come at all often: it
// keeps only an allowance, and no pass on the way. Evidence, in make microbench (32-bit / 64-bit
// code, ticks a byte, this budget against WIDE_BUDGET with the pass): the hunt's spread-letters-2
// (length 53, seed 149) 0.34 / 0.27 against 0.56 / 0.44; slipping (59, 57) 0.34 / 0.28 against
// 0.52 / 0.39; near-copies (29, 37) 0.35 / 0.29 against 0.48 / 0.38; letters-1 (15, 85) 0.33 /
// 0.29 against 0.41 / 0.34; letters-2, letters-4, spread-letters-4 and periodic-breaks, whose
// survivors are rare, as before (0.15 to 0.22). The SSE2 kernel takes it for every pattern: its
// filter's scan costs nearly what its floor does. Evidence (the same way, SSE2): spread-letters-2
// (59, 86) 0.55 / 0.49 against 0.77 / 0.61; near-copies-2 (19, 44), 9 byte values, 0.57 / 0.50
// against 0.84 / 0.65; near-copies (57, 52), 17 values, 0.55 / 0.51 against 0.59 / 0.55;
// letters-2, letters-4 and spread-letters-4 as before (0.24 to 0.34).
const StageBudget WIDE_BUDGET_QUICK_FLOOR = {16, 1 << 16};
// Once a filter's survivors come one every LONE_SURVIVOR_BYTES bytes or more often, it compares them
// on the way, uncharged (the AVX2 kernel's wide filter, QuietOrLone): in 64-bit code the lowest and
// highest of each block, stopping only at blocks that hold three or more; in 32-bit code the lowest
// of each vector, stopping at a vector that holds two or more. Not the pairs before it: uncharged, their
// survivors never handed them over to the filters that learn where such survivors differ. Evidence:
// the hunt's budget-edge (length 59, seed 4: copies of the text, each with its last letter
// changed) kept the AVX2 rare pair at 0.42 ticks a byte (32-bit) and 0.25 (64-bit) in make
// microbench, where SSE2, without the pass, gave way to the learning pair and ran at 0.08; with the
// pass for the wide filter alone, 0.05 and 0.05, and the hunt's other families as before.
// The pass begins once LONE_SURVIVORS_FEWEST have come at that rate, and at once in a chunk after
// one where they came so: starting each chunk afresh, near-copies (length 57, seed 52, 17 byte
// values) met their first survivors a stop each, and ran at 0.40 ticks a byte (32-bit) and 0.35
// (64-bit); carried over, at 0.33 and 0.30, the hunt's other families as before.
const int LONE_SURVIVOR_BYTES = 256;
const int LONE_SURVIVORS_FEWEST = 16;
// In 32-bit code, for a pattern of LONE_FEW_OFFSETS_SHORTEST bytes or more, whose copies' starts a
// vector of 32 holds one of at most, the pass compares the filter's first LONE_FILTER_OFFSETS
// offsets alone: the rare pair and the cover, which for a pattern of more than six byte values (the
// only ones the pass is for) is nearly always two offsets or fewer. There eight vectors and eight
// pointers do not fit the registers, and the offsets the filter learnt tell little the compares on
// the way do not. A shorter pattern's copies come more often than those compares: the learnt
// offsets thin them, and the pass takes all eight, as it does in 64-bit code, whose registers hold
// them (there four ran long patterns a little faster, 0.25 against 0.30 ticks a byte on near-copies
// (57, 52), but a second copy of the pass costs the x64 twin the room it has left). Evidence, in
// make microbench (ticks a byte, four offsets against eight): in 32-bit code, near-copies (57, 52)
// 0.26 against 0.32, near-copies-2 (55, 48) 0.24 against 0.31, (33, 44) 0.25 against 0.33; with
// four at every length, near-copies-slid (17, 0) 0.50 against 0.34 in 32-bit code, 0.74 against
// 0.29 in 64-bit code.
const int LONE_FILTER_OFFSETS = 4;
const int LONE_FEW_OFFSETS_SHORTEST = 33;
// Gap is worth it only while most bytes lie outside the long stretches, and while marked bytes
// come seldom: each costs a turn of a loop with a branch no processor can
// foretell, as much as shift-or over GAP_MARK_UNITS bytes. Without that charge, runs of a
// spread text's letter a little shorter than the text's own (the hunt's near-copies, length 17,
// seed 158) kept gap at 1.1 ticks a byte, four times the floor.
// Evidence: runs ends here, 0.51 / 0.54; on slipped it gave way to shift-or, 0.23 / 0.21, before
// the period marked its slips. A byte handed to shift-or is a unit for every 4 bytes scanned, not 2:
// near-copies of a spread letter, two letters changed a copy (the hunt's near-copies-2, length 35,
// seed 34), have stretches just long enough every copy, and at 2 kept gap at 0.72 ticks a byte in
// 32-bit code and 0.57 in 64-bit code in make microbench, at 4 gave way to the floor at 0.55 and
// 0.51; runs, slipped and letters-1 (59, 0) ran as fast at either value. At 8, since the floors
// took four bytes a lookup: near-copies of a spread letter slid against the vectors (the hunt's
// near-copies-slid, length 37, seed 78) kept gap at 0.41 / 0.32 ticks a byte (32-bit / 64-bit) at
// 4, and gave way to the floor at 0.26 / 0.23 at 8; runs (0.19 / 0.14), slipped (0.13 / 0.10),
// near-copies-2 (35, 34), letters-1 (59, 0) and periodic-breaks (61, 77) ran as fast at either.
const StageBudget GAP_BUDGET = {4096, 8};
const int GAP_MARK_UNITS = 16;

// The start of the first occurrence in text[0, length) of plan's pattern, no longer than length, or
// -1; each updates plan.memory for the next chunk.
int SearchPortable(const unsigned char *text, int length, SearchPlan &plan);
int SearchSse2(const unsigned char *text, int length, SearchPlan &plan);
int SearchAvx2(const unsigned char *text, int length, SearchPlan &plan);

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

// Whether a stage that has scanned so many bytes from its start and done so much work has gone
// over its budget.
inline bool OverBudget(const StageBudget &budget, int work, int scanned)
{
    // work > allowance + scanned / bytesPerUnit, without a division.
    return (work - budget.allowance) * budget.bytesPerUnit > scanned;
}

// The lowest set bit of a nonzero word. Written as rep bsf, which processors with BMI1 run as
// tzcnt (bsf is slow on some of them) and older ones as bsf: the same answer for nonzero words.
inline int LowestBit(uint32_t bits)
{
    assert(bits != 0);
    uint32_t at;
    __asm__("rep bsf %1, %0" : "=r"(at) : "rm"(bits) : "cc");
    return static_cast<int>(at);
}

inline uint32_t Load32(const unsigned char *at)
{
    uint32_t word;
    __builtin_memcpy(&word, at, sizeof word); // one unaligned load on x86
    return word;
}

// The stage the chunk begins in, and counts the chunk.
inline int FirstStage(SearchMemory &memory)
{
    if (++memory.chunks >= SEARCH_RETRY_CHUNKS) {
        memory.chunks = 0;
        return STAGE_SAMPLING;
    }
    return memory.stage;
}

} // namespace

#endif

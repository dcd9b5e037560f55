// The fast search against the literal byte-by-byte search (literal_search.h), the reference: seeded
// random data and patterns over small alphabets, every pattern length from 1 to the longest spread
// text the command makes, with the search begun at each of its stages; data that drives the search
// from one stage to the next (sampling, the filters, gap, shift-or), searched from every offset
// around the change; what one chunk leaves to the next; whole files through ScanChunks; and the
// chunk edges a faster search could get wrong. The bytes searched end where a page ends and the
// next is unmapped, so any load past them faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "../../queries/file_search.h"
#include "../../queries/search/find_substring.h"
#include "../../queries/search/stages/stage_chain.h"
#include "guarded_bytes.h"
#include "literal_search.h"
#include "search_cases.h"
#include "search_levels.h"
#include "temp_folder.h"
#include "vector_state.h"

namespace {

using search_cases::CHUNK;
using search_cases::GATE;

const int LONGEST = SPREAD_TEXT_LONGEST;
// Most random trials search a few thousand bytes, where the kernels' start and tail are most of the
// work; never more than the chunk that the block holds.
const int SHORT_DATA = std::min(3000, CHUNK);

// ScanChunks done the literal way over a file's content, with the one block reused so that stale
// bytes linger.
int LiteralScan(const std::string &content, const std::string &pattern)
{
    std::vector<char> block(SEARCH_BUFFER_SIZE, '\0');
    for (size_t offset = 0; offset < content.size(); offset += CHUNK) {
        int read = static_cast<int>(std::min<size_t>(CHUNK, content.size() - offset));
        memcpy(block.data(), content.data() + offset, read);
        block[read] = '\0';
        if (LiteralFirstInChunk(block.data(), read, pattern.c_str()) >= 0)
            return 1;
    }
    return 0;
}

// SearchFileForText on a readable file: the answer, with the reason that it was searched (0).
int SearchFile(const std::string &path, const std::string &pattern)
{
    DWORD reason = 0xDEAD;
    int answer = SearchFileForText(path.c_str(), GATE, pattern.c_str(), &reason);
    EXPECT_EQ(0u, reason) << path;
    return answer;
}

std::string Printable(const std::string &bytes)
{
    std::string out;
    for (char c : bytes)
        out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out;
}

// For every offset of data without NUL, the start of the first occurrence at or after it, or -1;
// with the literal search's answer at offset 0 checked against it.
std::vector<int> NextOccurrences(const std::string &data, const std::string &pattern)
{
    std::vector<int> next(data.size() + 1, -1);
    for (int from = static_cast<int>(data.size()) - 1; from >= 0; from--)
        next[from] = data.compare(from, pattern.size(), pattern) == 0 ? from : next[from + 1];
    const char *literal = LiteralFind(data.c_str(), pattern.c_str());
    EXPECT_EQ(literal == nullptr ? -1 : static_cast<int>(literal - data.c_str()), next[0]) << pattern;
    return next;
}

// Where each stage stands in the chain, for the tables below.
template <typename Stage> constexpr int STAGE = SearchChain::IndexOf<Stage>();
const int LAST_STAGE = SearchChain::COUNT - 1; // the floor

// A stage's name, for the messages of a failure.
std::string StageName(int stage)
{
    const char *name = SearchChain::Name(stage);
    return name != nullptr ? name : "no stage (" + std::to_string(stage) + ")";
}

// The stages a chunk's search may begin in, as the chunk before leaves it: every stage for the
// vector kernels; the portable kernel has the rare pair and shift-or only.
std::vector<int> EntryStages(int level)
{
    if (level == SEARCH_LEVEL_PORTABLE)
        return {STAGE<RarePair>, LAST_STAGE};
    std::vector<int> stages;
    for (int stage = 0; stage <= LAST_STAGE; stage++)
        stages.push_back(stage);
    return stages;
}

// FindInChunk with a fresh plan whose search begins at stage, as if a chunk before had ended there;
// often, as if the wide filter's survivors had come often in it.
const char *FindFromStage(const char *bytes, int length, const std::string &pattern, int level, int stage,
                          bool often)
{
    ChunkSearch search;
    PlanSearch(pattern.c_str(), level, search);
    search.memory.stage = stage;
    search.memory.wideOften = often;
    return FindInChunk(bytes, length, search);
}

// Searches data from every offset up to through, each time for the first occurrence at or after it,
// with the search begun at the first stage; begun at each later stage, from every offset of the
// last few hundred bytes before through (where a stage gives way soon enough to cross it) and from
// every so many before them; begun at the wide filter, with its survivors as if they had come
// often in the chunk before, and as if not.
void CheckFromEveryOffset(const std::string &data, const std::string &pattern, int through, const std::string &what,
                          int level)
{
    GuardedBytes guarded(data.size());
    std::vector<int> next = NextOccurrences(data, pattern);
    const char *bytes = guarded.Place(data);
    const std::vector<int> stages = EntryStages(level);
    for (int stage : stages) {
        const int near = stage == stages[0] ? 0 : through - 400;
        for (bool often : {false, true}) {
            if (often && stage != STAGE<WideFilter>)
                continue;
            for (int from = 0; from <= through; from += from < near ? 17 : 1) {
                const char *found =
                    FindFromStage(bytes + from, static_cast<int>(data.size()) - from, pattern, level, stage, often);
                int got = found == nullptr ? -1 : static_cast<int>(found - bytes);
                ASSERT_EQ(next[from], got) << what << ", from offset " << from << ", begun at " << StageName(stage)
                                           << (often ? " (survivors came often before)" : "") << ", pattern \""
                                           << pattern << "\"";
            }
        }
    }
}

// The alphabets of the data: one to three letters, with and without the space and NUL.
const char *const ALPHABETS[] = {"a", "a ", "a\0", "a \0", "ab", "ab ", "ab \0", "abc", "abc \0", "b\0"};
const int ALPHABET_LENGTHS[] = {1, 2, 2, 3, 2, 3, 4, 3, 5, 2};

std::string RandomBytes(std::mt19937 &random, const char *alphabet, int alphabetLength, int count)
{
    std::string bytes(count, '\0');
    for (char &c : bytes)
        c = alphabet[random() % alphabetLength];
    return bytes;
}

// count bytes over the values: each of them in turn, as many as fit, then random ones.
std::string EveryValueFirst(std::mt19937 &random, const std::string &values, int count)
{
    const int size = static_cast<int>(values.size());
    std::string bytes = values.substr(0, static_cast<size_t>(std::min(count, size)));
    return bytes + RandomBytes(random, values.c_str(), size, count - static_cast<int>(bytes.size()));
}

// A pattern of that length: random over the letters and the space, the spread form of random
// letters, a periodic run, or a NUL-free stretch of the data itself (so that some are found).
std::string RandomPattern(std::mt19937 &random, const std::string &data, int length)
{
    const char letters[] = "ab c";
    std::string pattern(length, 'a');
    switch (random() % 4) {
    case 0:
        for (char &c : pattern)
            c = letters[random() % (2 + random() % 3)];
        break;
    case 1:
        for (int i = 0; i < length; i++)
            pattern[i] = i % 2 == 1 ? ' ' : letters[random() % 2];
        break;
    case 2: // aaa...b...aaa and its spread form
        pattern[random() % length] = 'b';
        if (random() % 2 == 1) {
            for (int i = 1; i < length; i += 2)
                pattern[i] = ' ';
        }
        break;
    default:
        if (static_cast<int>(data.size()) >= length) {
            size_t at = random() % (data.size() - length + 1);
            std::string stretch = data.substr(at, length);
            if (stretch.find('\0') == std::string::npos)
                return stretch;
        }
        for (char &c : pattern)
            c = letters[random() % 3];
        break;
    }
    return pattern;
}

// One seeded trial: data of size bytes over alphabet kind, a pattern of length for it, the literal
// search's answer (over block, the data with the NUL after it that a read leaves), and the trial
// told for a failure.
struct RandomTrial {
    std::string data;
    std::string pattern;
    int expected;
    std::string what;
};

RandomTrial MakeTrial(std::mt19937 &random, int kind, int size, int length, std::vector<char> &block)
{
    RandomTrial t;
    t.data = RandomBytes(random, ALPHABETS[kind], ALPHABET_LENGTHS[kind], size);
    t.pattern = RandomPattern(random, t.data, length);
    memcpy(block.data(), t.data.data(), t.data.size());
    block[t.data.size()] = '\0';
    t.expected = LiteralFirstInChunk(block.data(), size, t.pattern.c_str());
    t.what = std::to_string(size) + " bytes over \"" + Printable(std::string(ALPHABETS[kind], ALPHABET_LENGTHS[kind])) +
             "\", pattern \"" + t.pattern + "\"";
    return t;
}

// The wide filter's cover: for every shift shorter than the pattern by which some offset tells the
// pattern from itself moved, the two rare bytes or the cover tell it apart too, unless the cover
// has used every slot; periodic patterns, spread ones and patterns of one value among them.
TEST(ShiftCover, TellsApartEveryShiftThatAnyOffsetCan)
{
    std::vector<std::string> patterns = {"ab", "aab", "abab", search_cases::Spread("Installation finished"),
                                         search_cases::Spread(std::string(31, 'a')), std::string(LONGEST, 'a'),
                                         search_cases::Spread("abcdabcdabcdabcdabcdabcdabcdabc")};
    std::mt19937 random(7);
    for (const char *letters : {"ab", "ab ", "abc", "abcdefghij"}) {
        for (int length : {3, 15, 29, 32, LONGEST})
            patterns.push_back(RandomBytes(random, letters, static_cast<int>(strlen(letters)), length));
    }
    for (const std::string &pattern : patterns) {
        ChunkSearch search;
        PlanSearch(pattern.c_str(), SEARCH_LEVEL_PORTABLE, search);
        SearchPlan &plan = search.plan;
        BuildShiftCover(plan);
        const int m = static_cast<int>(pattern.size());
        std::vector<int> offsets = {plan.pattern.rarest, plan.pattern.other};
        offsets.insert(offsets.end(), plan.cover, plan.cover + plan.coverCount);
        for (int d = 1; d < m && plan.coverCount < WIDE_FILTER_OFFSETS - 2; d++) {
            bool some = false, told = false;
            for (int q = 0; q + d < m; q++)
                some = some || pattern[q] != pattern[q + d];
            for (int q : offsets)
                told = told || (q + d < m && pattern[q] != pattern[q + d]);
            EXPECT_EQ(some, told) << "pattern \"" << pattern << "\", shift " << d << ": told apart by "
                                  << (some ? "some offset" : "none") << ", by the filter " << (told ? "yes" : "no");
        }
    }
}

// Each test runs once per kernel the processor has, every search of it capped at that kernel.
class SearchDifferential : public AtEachSearchLevel {};

TEST_P(SearchDifferential, SameFirstOccurrenceAsTheLiteralSearch)
{
    GuardedBytes guarded(SEARCH_BUFFER_SIZE);
    std::vector<char> block(SEARCH_BUFFER_SIZE);
    for (int length = 1; length <= LONGEST; length++) {
        for (int trial = 0; trial < 120; trial++) {
            unsigned seed = static_cast<unsigned>(length * 1000 + trial);
            std::mt19937 random(seed);
            int kind = static_cast<int>(random() % 10);
            int size = trial % 8 == 0 ? CHUNK - static_cast<int>(random() % std::min(64, CHUNK))
                                      : static_cast<int>(random() % SHORT_DATA);
            const RandomTrial t = MakeTrial(random, kind, size, length, block);
            const char *bytes = guarded.Place(t.data);
            const char *found = FindSubstring(bytes, size, t.pattern.c_str(), Level());
            int got = found == nullptr ? -1 : static_cast<int>(found - bytes);
            ASSERT_EQ(t.expected, got) << "seed " << seed << ", " << t.what;
        }
    }
}

// What a chunk's search leaves to the next (the stage it ended in, the offsets its filters learnt,
// whether the wide filter's survivors came often) only speeds the next: from each stage, with
// offsets learnt anywhere in the pattern, or none, the answer is the literal search's.
TEST_P(SearchDifferential, SameAnswerWhateverTheChunkBeforeLeft)
{
    GuardedBytes guarded(SEARCH_BUFFER_SIZE);
    std::vector<char> block(SEARCH_BUFFER_SIZE);
    for (int length = 1; length <= LONGEST; length++) {
        for (int trial = 0; trial < 24; trial++) {
            unsigned seed = static_cast<unsigned>(length * 1000 + trial + 500);
            std::mt19937 random(seed);
            int kind = static_cast<int>(random() % 10);
            int size = static_cast<int>(random() % (trial % 4 == 0 ? CHUNK : 2 * CHUNK / 16));
            const RandomTrial t = MakeTrial(random, kind, size, length, block);
            const char *bytes = guarded.Place(t.data);
            for (int stage : EntryStages(Level())) {
                ChunkSearch search;
                PlanSearch(t.pattern.c_str(), Level(), search);
                search.memory.stage = stage;
                search.memory.pairLearnt = search.memory.wideLearnt = trial % 2 == 1;
                search.memory.wideOften = trial % 4 >= 2;
                for (int &offset : search.memory.pairOffsets)
                    offset = static_cast<int>(random() % length);
                for (int &offset : search.memory.wideOffsets)
                    offset = static_cast<int>(random() % length);
                const char *found = FindInChunk(bytes, size, search);
                int got = found == nullptr ? -1 : static_cast<int>(found - bytes);
                ASSERT_EQ(t.expected, got) << "seed " << seed << ", begun at " << StageName(stage) << ", " << t.what;
            }
        }
    }
}

// Data of two letters and a pattern of the same two make the two-byte filter pass a quarter of all
// starts, so the search gives up on it somewhere. Searching from every offset before a planted
// occurrence moves that point across it: no start may be skipped or searched twice when it does.
TEST_P(SearchDifferential, EveryOffsetWhereTheFilterGivesUp)
{
    const int lengths[] = {2, 3, 5, 9, 16, 31, 32, 33, 47, LONGEST};
    for (int length : lengths) {
        std::mt19937 random(static_cast<unsigned>(length));
        std::string data = RandomBytes(random, "ab", 2, 1600);
        std::string pattern = RandomBytes(random, "ab", 2, length);
        data.replace(1200, length, pattern);
        CheckFromEveryOffset(data, pattern, 1200, "random", Level());
        CheckFromEveryOffset(data.substr(0, 1200 + length), pattern, 1200, "random, ending with it", Level());
    }
}

// Periodic data and a stretch of it with one byte changed: both filters pass nearly every start of
// the period, so the search ends up bit-parallel; searching from every offset before a planted
// occurrence moves the points where it changes stage across it.
TEST_P(SearchDifferential, PeriodicDataThatNearlyMatchesEverywhere)
{
    const int lengths[] = {2, 3, 5, 9, 17, 31, 32, 33, 47, LONGEST};
    for (int length : lengths) {
        for (int period = 1; period <= 8; period++) {
            std::mt19937 random(static_cast<unsigned>(length * 10 + period));
            std::string base = RandomBytes(random, "ab", 2, period);
            std::string data;
            while (data.size() < 2500)
                data += base;
            std::string pattern = data.substr(random() % period, length);
            pattern[random() % length] ^= 'a' ^ 'b';
            data.replace(2000, length, pattern);
            CheckFromEveryOffset(data, pattern, 2000, "period \"" + base + "\"", Level());
            CheckFromEveryOffset(data.substr(0, 2000 + length), pattern, 2000, "period \"" + base + "\", ending with it", Level());
        }
    }
}

// A run of one letter over data of that letter broken at random places: every filter passes most
// starts and fails each at a different byte, so no offset it learns helps, and the search ends up
// bit-parallel. The portable kernel keeps patterns of up to 29 bytes in a 32-bit state, longer ones
// in a 64-bit one.
TEST_P(SearchDifferential, RunsBrokenAtRandomPlaces)
{
    const int lengths[] = {9, 17, 29, 30, 31, 32, 33, 47, LONGEST - 1, LONGEST};
    for (int length : lengths) {
        std::mt19937 random(static_cast<unsigned>(length));
        std::string data(2500, 'a');
        for (char &c : data)
            c = random() % (length / 2) == 0 ? 'b' : 'a';
        std::string pattern(length, 'a');
        data[1999] = 'b'; // so that no occurrence begins before the planted one and overlaps it
        data.replace(2000, length, pattern);
        CheckFromEveryOffset(data, pattern, 2000, "broken runs", Level());
        CheckFromEveryOffset(data.substr(0, 2000 + length), pattern, 2000, "broken runs, ending with it", Level());
    }
}

// Copies of the pattern each with one byte changed, so that the filters pass about one start a
// copy and each survivor agrees with the pattern far into it: the AVX2 kernel's wide filter then
// compares survivors on the way (the lowest and highest of each block in 64-bit code, each
// vector's lowest in 32-bit code), one or more a block as the pattern is long or short. The
// pattern itself planted among them, searched from every offset before it, and as the data's end.
TEST_P(SearchDifferential, NearCopiesOfThePattern)
{
    const int lengths[] = {2, 3, 9, 29, 31, 32, 33, 47, LONGEST};
    for (int length : lengths) {
        for (bool spread : {false, true}) {
            std::mt19937 random(static_cast<unsigned>(length * 2 + spread));
            const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
            std::string pattern = RandomBytes(random, letters.c_str(), static_cast<int>(letters.size()), length);
            for (int q = 1; spread && q < length; q += 2)
                pattern[q] = ' ';
            std::string data;
            while (data.size() < 3000) {
                std::string copy = pattern;
                char &changed = copy[random() % length];
                changed = changed == '#' ? '%' : '#';
                data += copy + (random() % 2 == 0 ? " " : "");
            }
            const int planted = 2400 + static_cast<int>(random() % 64);
            data.replace(planted, length, pattern);
            const std::string what = std::string(spread ? "spread " : "") + "near-copies";
            CheckFromEveryOffset(data, pattern, planted, what, Level());
            CheckFromEveryOffset(data.substr(0, planted + length), pattern, planted, what + ", ending with it", Level());
        }
    }
}

// Spread periodic data and a spread pattern of at least the length sampled, with one letter
// changed: every sample passes the spacing test and hashes to a piece of the pattern, so sampling
// gives way; searching from every offset moves that point across a planted occurrence.
TEST_P(SearchDifferential, EveryOffsetWhereSamplingGivesWay)
{
    const int lengths[] = {SAMPLING_SHORTEST - 2, SAMPLING_SHORTEST, SAMPLING_SHORTEST + 2, 41, LONGEST - 2, LONGEST};
    for (int length : lengths) {
        for (int period = 1; period <= 4; period++) {
            std::mt19937 random(static_cast<unsigned>(length * 10 + period));
            std::string letters = RandomBytes(random, period % 2 == 0 ? "ab " : "ab", period % 2 == 0 ? 3 : 2, period);
            std::string data;
            while (data.size() < 2500)
                data += search_cases::Spread(letters) + " ";
            std::string pattern = data.substr(2 * (random() % period), length);
            pattern[2 * (random() % (length / 2 + 1))] ^= 'a' ^ 'b';
            data.replace(2000, length, pattern);
            CheckFromEveryOffset(data, pattern, 2000, "spread period \"" + letters + "\"", Level());
        }
    }
}

// Shift-or from the first byte of data longer than a thousand bytes, with an occurrence at every
// place in turn, alone and with another at the end: the floor may search several parts of the
// bytes side by side, and must find the earliest whichever part sees one first, at each part's
// first and last possible ending and in the bytes two parts share; over filler with NULs too.
// Patterns of two letters; of six and seven byte values, either side of the most for which a floor
// over codes looks up four bytes at once rather than two; and of as many byte values as they have
// bytes, high ones among them (the most codes a floor over codes tells apart), at the lengths where
// the state outgrows 32 bits.
TEST_P(SearchDifferential, ShiftOrFindsTheEarliestOccurrenceAtEveryPlace)
{
    const int lengths[] = {1, 2, 29, 30, 31, 32, 33, LONGEST};
    GuardedBytes guarded(SEARCH_BUFFER_SIZE);
    for (int length : lengths) {
        std::mt19937 random(static_cast<unsigned>(length));
        std::string distinct;
        for (int q = 0; q + 1 < length; q++)
            distinct += static_cast<char>(q % 2 == 0 ? 0x80 + q : 'd' + q);
        // The fillers lack the pattern's last byte, and agree with its head often.
        struct Kind {
            std::string head;
            std::string fillers[2];
        };
        const Kind kinds[] = {{RandomBytes(random, "ab", 2, length - 1), {"ab", std::string("abababa\0", 8)}},
                              {EveryValueFirst(random, "abdef", length - 1), {"abdef", std::string("abdef\0", 6)}},
                              {EveryValueFirst(random, "abdefg", length - 1), {"abdefg", std::string("abdefg\0", 7)}},
                              {distinct, {distinct, distinct + std::string(1, '\0')}}};
        for (const Kind &kind : kinds) {
            if (kind.fillers[0].empty())
                continue; // a pattern of one byte has no head to fill with
            const std::string pattern = kind.head + "c";
            // The bytes after the floor's last step of four: none to three, so that the occurrence
            // at the end lies in them.
            for (int size = 1200 + 4 * length; size < 1200 + 4 * length + 4; size++) {
                const std::string &letters = kind.fillers[size % 2];
                const std::string filler = RandomBytes(random, letters.data(), static_cast<int>(letters.size()), size);
                for (int at = 0; at + length <= size; at++) {
                    for (bool another : {false, true}) {
                        std::string data = filler;
                        if (another)
                            data.replace(size - length, length, pattern);
                        data.replace(at, length, pattern);
                        const char *bytes = guarded.Place(data);
                        const char *found = FindFromStage(bytes, size, pattern, Level(), LAST_STAGE, false);
                        ASSERT_EQ(at, found == nullptr ? -1 : static_cast<int>(found - bytes))
                            << "pattern \"" << Printable(pattern) << "\" at " << at << " in \"" << Printable(letters)
                            << "\"" << (another ? ", another at the end" : "");
                    }
                }
            }
        }
    }
}

// Gap over stretches of the pattern's own values broken by another byte: stretches one byte short
// of the pattern, just long enough, a few starts long and long, with the pattern at a stretch's
// start or end; and one stretch so long that gap hands its budget's worth to shift-or and gives
// way. Patterns of one to three values, shorter and longer than what gap reads at a time.
TEST_P(SearchDifferential, GapSearchesTheStretchesLongEnough)
{
    const int lengths[] = {1, 2, 3, 9, GAP_SPAN - 3, GAP_SPAN - 2, GAP_SPAN - 1, GAP_SPAN, GAP_SPAN + 1, 47, LONGEST};
    const char *const valueSets[] = {"a", "a ", "ab "};
    for (int length : lengths) {
        for (const char *values : valueSets) {
            const int count = static_cast<int>(strlen(values));
            std::mt19937 random(static_cast<unsigned>(length * 10 + count));
            std::string pattern = RandomBytes(random, values, count, length);
            pattern[0] = values[0];
            std::string data;
            for (int extra : {-1, 0, 1, GAP_STARTS_COMPARED - 2, GAP_STARTS_COMPARED - 1, GAP_STARTS_COMPARED, length}) {
                data += RandomBytes(random, values, count, std::max(0, length + extra)) + "x";
                data += pattern.substr(1) + "x"; // one byte short
            }
            const int planted = static_cast<int>(data.size());
            data += pattern + RandomBytes(random, values, count, 3) + "x" + RandomBytes(random, values, count, 5) +
                    pattern + "x";
            CheckFromEveryOffset(data, pattern, planted, "stretches of \"" + std::string(values) + "\"", Level());
            // A stretch far longer than gap's budget: the pattern after it, and in it.
            std::string drowned = RandomBytes(random, values, count, 3 * GAP_BUDGET.allowance);
            for (char &c : drowned)
                c = c == pattern[length - 1] ? pattern[0] : c; // no occurrence ends before the plant
            drowned += "x" + pattern;
            CheckFromEveryOffset(drowned, pattern, 8, "one long stretch of \"" + std::string(values) + "\"",
                                 Level());
        }
    }
}

// Gap over data that repeats a periodic pattern's period in runs a little shorter and longer than
// the pattern, each broken by a byte of no value of the pattern, by another of its values or by a
// slip of the period: stretches one byte short of what an occurrence begins with, just long enough
// and longer, and runs that are the pattern with the break right after it, so that the bytes
// marked for breaking the period fall in its last period of bytes. Then the pattern as the data's
// last bytes, and followed by less than a period. Periods of one to four bytes (two and four as
// in spread texts), patterns shorter and longer than what gap reads at a time.
TEST_P(SearchDifferential, GapTellsStretchesThatRepeatThePatternsPeriod)
{
    const char *const periods[] = {"a", "a ", "ab ", "a b "};
    const int lengths[] = {3, 9, GAP_SPAN - 1, GAP_SPAN + 1, GAP_SPAN + 3, 47, LONGEST};
    for (const char *period : periods) {
        const int p = static_cast<int>(strlen(period));
        for (int length : lengths) {
            std::string pattern;
            while (static_cast<int>(pattern.size()) < length)
                pattern += period[pattern.size() % p];
            std::mt19937 random(static_cast<unsigned>(length * 10 + p));
            std::string data;
            while (data.size() < 700) {
                const int run = length - 3 + static_cast<int>(random() % 7);
                for (int q = 0; q < run; q++)
                    data += period[q % p];
                switch (random() % 3) {
                case 0: data += 'x'; break;
                case 1: data += period[(run + 1) % p]; break; // another value, where p > 1
                default: data += period[(run + p - 1) % p]; break; // the period slips a byte back
                }
            }
            for (int tail = 0; tail < p; tail++) {
                const std::string ending = data + pattern + pattern.substr(0, tail);
                const std::string what =
                    "runs of \"" + std::string(period) + "\", " + std::to_string(tail) + " bytes after the last";
                CheckFromEveryOffset(ending, pattern, static_cast<int>(data.size()), what, Level());
            }
        }
    }
}

// A chunk of log-like text: short words of a few letters, single spaces, line ends.
std::string TextChunk(std::mt19937 &random, int size)
{
    std::string text;
    while (static_cast<int>(text.size()) < size) {
        text += RandomBytes(random, "etaoinshrdlucmfwypvbgk", 22, 1 + static_cast<int>(random() % 9));
        text += random() % 12 == 0 ? "\r\n" : " ";
    }
    return text.substr(0, size);
}

// Chunks each of which drives the search of its pattern to one stage, where that chunk's search
// ends, and so where the next chunk's begins.
struct StageCase {
    const char *name;
    std::string pattern;
    int stage;    // for the vector kernels
    int portable; // for the portable kernel
    std::string (*chunk)(std::mt19937 &random);
    int text;     // the vector kernels' stage for text once the cheaper stages are tried again
};

const StageCase STAGE_CASES[] = {
    {"text, a long spread text", search_cases::Spread("Installation finished"), STAGE<Sampling>, STAGE<RarePair>,
     [](std::mt19937 &random) { return TextChunk(random, CHUNK); }, STAGE<Sampling>},
    // The text's capital is its rarest byte, and text of small letters never holds it.
    {"text, a short spread text with a capital", search_cases::Spread("Ready"), STAGE<RareByte>, STAGE<RarePair>,
     [](std::mt19937 &random) { return TextChunk(random, CHUNK); }, STAGE<RareByte>},
    {"text, a short spread text of small letters", search_cases::Spread("ready"), STAGE<RarePair>, STAGE<RarePair>,
     [](std::mt19937 &random) { return TextChunk(random, CHUNK); }, STAGE<RarePair>},
    {"a b a b, a text with a b missing", search_cases::Spread("abaaababab"), STAGE<LearningPair>, LAST_STAGE,
     [](std::mt19937 &) {
         std::string chunk;
         while (static_cast<int>(chunk.size()) < CHUNK)
             chunk += "a b ";
         return chunk;
     },
     STAGE<RarePair>},
    {"random a, b and space", search_cases::Spread("abbab"), STAGE<WideFilter>, LAST_STAGE,
     [](std::mt19937 &random) { return RandomBytes(random, "ab ", 3, CHUNK); }, STAGE<RarePair>},
    {"runs of a broken by b", search_cases::Spread(std::string(31, 'a')), STAGE<Gap>, LAST_STAGE,
     [](std::mt19937 &random) {
         std::string chunk;
         while (static_cast<int>(chunk.size()) < CHUNK)
             chunk += search_cases::Spread(std::string(1 + random() % 30, 'a')) + " b ";
         return chunk.substr(0, CHUNK);
     },
     STAGE<Sampling>},
    {"a b c d, a letter changed in every 30 bytes", search_cases::Spread("abcdabcdabcdabcdabcdabcdabcdabc"),
     LAST_STAGE, LAST_STAGE,
     [](std::mt19937 &random) {
         std::string chunk;
         while (static_cast<int>(chunk.size()) < CHUNK)
             chunk += "a b c d ";
         for (int block = 0; block + 30 <= CHUNK; block += 30) {
             char &letter = chunk[block + 2 * (random() % 15)];
             letter = static_cast<char>('a' + (letter - 'a' + 1 + random() % 3) % 4);
         }
         return chunk.substr(0, CHUNK);
     },
     STAGE<Sampling>},
};

void PrintTo(const StageCase &c, std::ostream *out)
{
    *out << c.name;
}

class ChunkAfterChunk : public TableAtEachSearchLevel<StageCase> {};

// One plan over a call's chunks, as ScanChunks keeps it: after a chunk that drives the search to a
// stage (and is checked to), chunks that begin there answer as the literal search, with the pattern
// at a chunk's first byte, ending at its last byte, in the middle of the same data, in a short chunk
// and absent; once SEARCH_RETRY_CHUNKS chunks have passed and the cheaper stages are tried again,
// text ends in the stage the row names for it (a long pattern's is sampling). Each search returns with the vector registers' upper halves clean, where the processor
// tells. Then the same chunks as one file, through ScanChunks.
TEST_P(ChunkAfterChunk, AnswersAsTheLiteralSearchFromTheStageTheChunkBeforeEnded)
{
    const StageCase &c = std::get<1>(GetParam());
    const int stage = Level() == SEARCH_LEVEL_PORTABLE ? c.portable : c.stage;
    std::mt19937 random(static_cast<unsigned>(c.pattern.size()));
    const std::string forcing = c.chunk(random);
    const std::string text = TextChunk(random, CHUNK);
    const int m = static_cast<int>(c.pattern.size());
    std::string middle = c.chunk(random);
    middle.replace(CHUNK / 2, m, c.pattern);
    struct {
        std::string what;
        std::string content;
    } chunks[] = {
        {"the pattern at the first byte", c.pattern + text.substr(m)},
        {"the pattern ending at the last byte", forcing.substr(m) + c.pattern},
        {"the pattern in the middle", middle},
        {"a short chunk", text.substr(0, 100) + c.pattern + text.substr(0, 40)},
        {"the pattern absent", forcing},
    };
    GuardedBytes guarded(SEARCH_BUFFER_SIZE);
    ChunkSearch call;
    PlanSearch(c.pattern.c_str(), Level(), call);
    std::string file;
    const bool tracked = vector_state::UpperHalvesTracked();
    auto search = [&](const std::string &content, const std::string &what) {
        const char *bytes = guarded.Place(content);
        const char *found = FindInChunk(bytes, static_cast<int>(content.size()), call);
        EXPECT_FALSE(tracked && vector_state::UpperHalvesInUse())
            << what << ": the search left the upper halves of the YMM registers in use";
        ASSERT_EQ(LiteralFirstInChunk((content + '\0').c_str(), static_cast<int>(content.size()), c.pattern.c_str()),
                  found == nullptr ? -1 : static_cast<int>(found - bytes))
            << what << ", after a chunk that ended in " << StageName(stage);
        file += content;
    };
    for (const auto &chunk : chunks) {
        search(forcing, "the forcing chunk");
        ASSERT_EQ(StageName(stage), StageName(call.memory.stage)) << "the stage the forcing chunk ends in";
        search(chunk.content, chunk.what);
    }
    while (call.memory.chunks != 0)
        search(text, "text, until the cheaper stages are tried again");
    search(text, "text, tried from the cheapest stage");
    const int textStage = Level() == SEARCH_LEVEL_PORTABLE ? STAGE<RarePair> : c.text;
    EXPECT_EQ(StageName(textStage), StageName(call.memory.stage))
        << "the stage text ends in, once the cheaper stages are tried again";

    TempFolder folder;
    file += c.pattern;
    std::string path = folder.Write("chunks.bin", file);
    EXPECT_EQ(LiteralScan(file, c.pattern), SearchFile(path, c.pattern)) << "the chunks as one file";
}

INSTANTIATE_TEST_SUITE_P(Kernels, ChunkAfterChunk,
                         EachSearchLevelWith(std::vector<StageCase>(std::begin(STAGE_CASES), std::end(STAGE_CASES))),
                         SearchLevelRowName());

// One plan over chunks of near-copies of a spread pattern of a and b, each of which ends in shift-or
// wherever it begins, then over text, where the search ends in a cheaper stage. A try of the cheaper
// stages that ends where the chunks before it did found nothing: the wait to the next doubles, up
// to SEARCH_RETRY_CHUNKS_MOST. The first try on text finds it cheaper, and the wait is
// SEARCH_RETRY_CHUNKS again. A try shows as the count of chunks since the last one starting over.
TEST_P(SearchDifferential, TriesTheCheaperStagesLessOftenWhileTheyFindNothing)
{
    const int R = SEARCH_RETRY_CHUNKS, MOST = SEARCH_RETRY_CHUNKS_MOST;
    static_assert(4 * SEARCH_RETRY_CHUNKS == SEARCH_RETRY_CHUNKS_MOST, "two doublings reach the longest wait");
    const int expected[] = {R, 2 * R, MOST, MOST, MOST, R, 2 * R};
    const int onText = 4; // the tries on near-copies; the chunks after the fourth are text
    std::mt19937 random(61);
    const std::string pattern = "a b b a b a a b b b a b a b b a a b a b b b a a b a b a b b a";
    std::string nearCopies;
    while (static_cast<int>(nearCopies.size()) < SEARCH_CHUNK_SIZE) {
        std::string copy = pattern;
        char &changed = copy[2 * (random() % (pattern.size() / 2 + 1))];
        changed = changed == 'a' ? 'b' : 'a';
        nearCopies += copy + ' ';
    }
    nearCopies.resize(SEARCH_CHUNK_SIZE);
    const std::string text = TextChunk(random, SEARCH_CHUNK_SIZE);
    ChunkSearch call;
    PlanSearch(pattern.c_str(), Level(), call);
    std::vector<int> waits; // from the call's start to the first try, then from each try to the next
    int lastTry = 0;
    for (int chunk = 1; static_cast<int>(waits.size()) < CountOf(expected); chunk++) {
        const bool near = static_cast<int>(waits.size()) < onText;
        const std::string &content = near ? nearCopies : text;
        ASSERT_EQ(nullptr, FindInChunk(content.data(), SEARCH_CHUNK_SIZE, call)) << "chunk " << chunk;
        if (near)
            ASSERT_EQ(StageName(LAST_STAGE), StageName(call.memory.stage)) << "near-copies, chunk " << chunk;
        if (call.memory.chunks == 0) {
            waits.push_back(chunk - lastTry);
            lastTry = chunk;
        }
    }
    for (int i = 0; i < CountOf(expected); i++)
        EXPECT_EQ(expected[i], waits[i]) << "the chunks before try " << i + 1
                                         << (i < onText ? ", on near-copies" : ", on text");
}

// Several chunks of small-alphabet data, with the pattern sometimes planted near a boundary.
TEST_P(SearchDifferential, WholeFilesAnswerAsTheLiteralScan)
{
    TempFolder folder;
    for (int length = 1; length <= LONGEST; length++) {
        for (int trial = 0; trial < 3; trial++) {
            unsigned seed = static_cast<unsigned>(length * 100 + trial);
            std::mt19937 random(seed);
            int kind = static_cast<int>(random() % 10);
            int size = 2 * CHUNK + static_cast<int>(random() % CHUNK);
            std::string data = RandomBytes(random, ALPHABETS[kind], ALPHABET_LENGTHS[kind], size);
            std::string pattern = RandomPattern(random, data, length);
            if (trial == 2) {
                int at = CHUNK + static_cast<int>(random() % (2 * length + 1)) - length;
                data.replace(at, length, pattern);
            }
            std::string path = folder.Write("random.bin", data);
            EXPECT_EQ(LiteralScan(data, pattern), SearchFile(path, pattern))
                << "seed " << seed << ", pattern \"" << pattern << "\"";
        }
    }
}

// For every length, over filler the pattern never matches: found at a chunk's first byte and
// ending at its last byte, not found across the boundary nor when the stale bytes of a longer
// chunk before would complete it.
TEST_P(SearchDifferential, ChunkEdgesForEveryLength)
{
    TempFolder folder;
    const std::string filler(CHUNK, 'x');
    for (int length = 1; length <= LONGEST; length++) {
        std::mt19937 random(static_cast<unsigned>(length));
        std::string pattern = RandomPattern(random, "", length);
        struct {
            std::string what;
            std::string content;
            int expected;
        } cases[] = {
            {"at the first byte of the file", pattern + filler, 1},
            {"at the first byte of the second chunk", filler + pattern + "xx", 1},
            {"ending at the first chunk's last byte", filler.substr(length) + pattern + "xx", 1},
            {"ending at the file's last byte", filler + "x" + pattern, 1},
        };
        for (const auto &c : cases) {
            std::string path = folder.Write("edge.bin", c.content);
            EXPECT_EQ(c.expected, SearchFile(path, pattern))
                << c.what << ", pattern \"" << pattern << "\"";
        }
        for (int split = 1; split < length; split++) {
            std::string across = filler.substr(split) + pattern + "xx";
            std::string path = folder.Write("across.bin", across);
            EXPECT_EQ(0, SearchFile(path, pattern))
                << "across the boundary, " << split << " bytes in the first chunk, pattern \"" << pattern << "\"";
            // The short second chunk holds the pattern's head; its tail sits in the first chunk
            // just where it would follow, and is still in the block when the second is searched.
            std::string stale = filler;
            stale.replace(split, length - split, pattern.substr(split));
            stale += pattern.substr(0, split);
            path = folder.Write("stale.bin", stale);
            EXPECT_EQ(0, SearchFile(path, pattern))
                << "completed by stale bytes, split " << split << ", pattern \"" << pattern << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, SearchDifferential, testing::ValuesIn(SearchLevelsOfThisMachine()),
                         SearchLevelRowName());

} // namespace

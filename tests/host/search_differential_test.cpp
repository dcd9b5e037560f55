// The fast search against the literal byte-by-byte search (literal_search.h), the reference: seeded
// random data and patterns over small alphabets, every pattern length from 1 to the longest spread
// text the command makes; data that drives the search from one filter to the next and to shift-or,
// searched from every offset around the change; whole files through ScanChunks; and the chunk edges
// a faster search could get wrong. The bytes searched end where a page ends and the next is
// unmapped, so any load past them faults.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../../queries/file_search.h"
#include "../../queries/find_substring.h"
#include "guarded_bytes.h"
#include "literal_search.h"
#include "search_cases.h"
#include "search_levels.h"
#include "temp_folder.h"

namespace {

using search_cases::CHUNK;
using search_cases::GATE;

const int LONGEST = SPREAD_TEXT_LONGEST;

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

// Searches data from every offset up to through, each time for the first occurrence at or after it.
void CheckFromEveryOffset(const std::string &data, const std::string &pattern, int through, const std::string &what,
                          int level)
{
    GuardedBytes guarded(SEARCH_BUFFER_SIZE);
    std::vector<int> next = NextOccurrences(data, pattern);
    const char *bytes = guarded.Place(data);
    for (int from = 0; from <= through; from++) {
        const char *found = FindSubstring(bytes + from, static_cast<int>(data.size()) - from, pattern.c_str(), level);
        int got = found == nullptr ? -1 : static_cast<int>(found - bytes);
        ASSERT_EQ(next[from], got) << what << ", from offset " << from << ", pattern \"" << pattern << "\"";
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
            int size = trial % 8 == 0 ? CHUNK - static_cast<int>(random() % 64)
                                      : static_cast<int>(random() % 3000);
            std::string data = RandomBytes(random, ALPHABETS[kind], ALPHABET_LENGTHS[kind], size);
            std::string pattern = RandomPattern(random, data, length);

            memcpy(block.data(), data.data(), data.size());
            block[data.size()] = '\0';
            int expected = LiteralFirstInChunk(block.data(), size, pattern.c_str());
            const char *bytes = guarded.Place(data);
            const char *found = FindSubstring(bytes, size, pattern.c_str(), Level());
            int got = found == nullptr ? -1 : static_cast<int>(found - bytes);
            ASSERT_EQ(expected, got) << "seed " << seed << ", " << size << " bytes over \""
                                     << Printable(std::string(ALPHABETS[kind], ALPHABET_LENGTHS[kind]))
                                     << "\", pattern \"" << pattern << "\"";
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
// bit-parallel. The portable kernel keeps patterns of up to 32 bytes in a 32-bit state, longer ones
// in a 64-bit one.
TEST_P(SearchDifferential, RunsBrokenAtRandomPlaces)
{
    const int lengths[] = {9, 17, 31, 32, 33, 47, LONGEST - 1, LONGEST};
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

// The bench's floor (bench/floor_shift_or.h) against memmem: a floor that missed part of a chunk
// would also read it faster, and make bench would take that for the floor every kernel must beat.
// Each row plants the pattern at every start of a chunk, or nowhere, in chunks longer and shorter
// than the striped search takes; on a processor without AVX2 the rows run the other steps.
#include <gtest/gtest.h>
#include <string.h>

#include <ostream>
#include <string>
#include <vector>

#include "../../bench/floor_shift_or.h"
#include "case_name.h"

namespace {

struct FloorRow {
    RowName name;
    std::string pattern;
    int length;  // the chunk's
    char filler; // the byte every other byte of the chunk holds
};

// A failure names its row, not the row's bytes.
void PrintTo(const FloorRow &row, std::ostream *out)
{
    *out << row.name.text;
}

std::string Repeat(const std::string &piece, int length)
{
    std::string out;
    while (static_cast<int>(out.size()) < length)
        out += piece;
    return out.substr(0, length);
}

// Bytes of eight high nibbles: eight lookups of the codes of each vector, and more codes than a
// table of runs of four has room for.
std::string ManyNibbles()
{
    std::string pattern;
    for (int i = 0; i < 24; i++)
        pattern += static_cast<char>(0x11 + 0x1F * i % 0xEE);
    return pattern;
}

const std::vector<FloorRow> &Rows()
{
    static const std::vector<FloorRow> rows = {
        {"one byte, a chunk just long enough for stripes", "Q", 1031, 'a'},
        {"two bytes, an even chunk", "Q ", 1032, 'a'},
        {"29 bytes, the longest of a 32-bit state", Repeat("a b", 29), 1031, 'b'},
        {"30 bytes, the shortest of a 64-bit state", Repeat("a b", 30), 1033, 'b'},
        {"61 bytes, the longest spread text", Repeat("x y z", 61), 1031, 'y'},
        {"61 bytes in a whole chunk", Repeat("q r", 61), 4099, 'r'},
        {"a pattern of many high nibbles", ManyNibbles(), 1031, '\x7F'},
        {"61 bytes, a chunk too short for stripes", Repeat("m n", 61), 1000, 'n'},
        {"one byte, a chunk too short for stripes", "Z", 333, 'z'},
        {"a chunk of the pattern's length", Repeat("k l", 41), 41, 'l'},
    };
    return rows;
}

class FloorSearch : public testing::TestWithParam<FloorRow> {};

TEST_P(FloorSearch, FindsThePatternAtEveryStart)
{
    const FloorRow &row = GetParam();
    const floor_search::Floor floor(row.pattern);
    const int m = static_cast<int>(row.pattern.size());
    RowReport report;
    // The first start that differs is the one to look at; the rest would repeat it.
    for (int start = 0; start + m <= row.length && report.Passed(); start++) {
        std::string chunk(row.length, row.filler);
        chunk.replace(start, m, row.pattern);
        const bool expected = memmem(chunk.data(), chunk.size(), row.pattern.data(), m) != nullptr;
        const bool got = floor.Search(reinterpret_cast<const unsigned char *>(chunk.data()), row.length);
        const std::string what = "found, the pattern at " + std::to_string(start) + " of " +
                                 std::to_string(row.length) + " bytes";
        report.Check(what.c_str(), expected, got);
    }
    CheckRow(row.name, report);
}

TEST_P(FloorSearch, FindsNothingInNearCopies)
{
    // Copies of the pattern with the last byte changed, back to back: every state but the last bit
    // agrees, everywhere.
    const FloorRow &row = GetParam();
    const floor_search::Floor floor(row.pattern);
    std::string nearCopy = row.pattern;
    nearCopy.back() = nearCopy.back() == '\x01' ? '\x02' : '\x01';
    const std::string chunk = Repeat(nearCopy, row.length);
    const bool expected = memmem(chunk.data(), chunk.size(), row.pattern.data(), row.pattern.size()) != nullptr;
    const bool got = floor.Search(reinterpret_cast<const unsigned char *>(chunk.data()), row.length);
    RowReport report;
    report.Check("found in near-copies", expected, got);
    CheckRow(row.name, report);
}

INSTANTIATE_TEST_SUITE_P(Rows, FloorSearch, testing::ValuesIn(Rows()), CaseName());

} // namespace

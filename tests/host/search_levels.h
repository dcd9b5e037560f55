// The search kernels as a test parameter: every table that searches runs once per kernel this
// processor can run. A fixture caps the thread's kernel at the row's level, so that every search
// the test makes, through the export too, runs that kernel.
#ifndef QZSETUP_SEARCH_LEVELS_H
#define QZSETUP_SEARCH_LEVELS_H

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../../platform/win32.h"
#include "case_name.h"
#include "host_control.h"
#include "row_report.h"

inline std::vector<int> SearchLevelsOfThisMachine()
{
    std::vector<int> levels;
    for (int level = SEARCH_LEVEL_PORTABLE; level <= HostProcessorSearchLevel(); level++)
        levels.push_back(level);
    return levels;
}

// The names the qemu runs expect and the bench's builds carry: SEARCH_LEVEL_ and the name, upper case.
inline std::string SearchLevelName(int level)
{
    static const char *const names[] = {"portable", "sse2", "avx2"};
    static_assert(sizeof names / sizeof names[0] == SEARCH_LEVEL_COUNT, "a name for every search level");
    return level >= 0 && level < SEARCH_LEVEL_COUNT ? names[level] : "level" + std::to_string(level);
}

inline int LevelOf(int level)
{
    return level;
}

template <typename Row> int LevelOf(const std::tuple<int, Row> &param)
{
    return std::get<0>(param);
}

// Caps the kernel at the parameter's level for the test, and lifts the cap afterwards.
template <typename Param> class SearchLevelFixture : public testing::TestWithParam<Param> {
protected:
    void SetUp() override { HostCapSearchLevel(Level()); }
    void TearDown() override { HostCapSearchLevel(SEARCH_LEVEL_COUNT - 1); }
    int Level() const { return LevelOf(this->GetParam()); }
};

// A test over the kernels alone, and a table over the kernels: a row per kernel and case.
using AtEachSearchLevel = SearchLevelFixture<int>;
template <typename Row> using TableAtEachSearchLevel = SearchLevelFixture<std::tuple<int, Row>>;

template <typename Row> auto EachSearchLevelWith(const std::vector<Row> &rows)
{
    return testing::Combine(testing::ValuesIn(SearchLevelsOfThisMachine()), testing::ValuesIn(rows));
}

// Names such as sse2 or portable_spread_text_in_a_piece: the kernel, then the row's CaseName.
struct SearchLevelRowName {
    std::string operator()(const testing::TestParamInfo<int> &info) const { return SearchLevelName(info.param); }
    template <typename Row> std::string operator()(const testing::TestParamInfo<std::tuple<int, Row>> &info) const
    {
        const testing::TestParamInfo<Row> row(std::get<1>(info.param), info.index);
        return SearchLevelName(std::get<0>(info.param)) + "_" + CaseName()(row);
    }
};

// Runs a row's checks once on each kernel, the thread capped at it, and reports a row that fails
// as one failure at the row's own place: the kernels that gave the same results together, each
// group with the checks that differ. A row that fails alike everywhere is one short block, not one
// per kernel.
template <typename Checks> void CheckOnEachSearchLevel(const RowName &row, Checks checks)
{
    std::vector<std::string> results, kernels;
    for (int level : SearchLevelsOfThisMachine()) {
        RowReport report;
        HostCapSearchLevel(level);
        checks(report);
        HostCapSearchLevel(SEARCH_LEVEL_COUNT - 1);
        if (report.Passed())
            continue;
        size_t group = 0;
        while (group < results.size() && results[group] != report.Lines())
            group++;
        if (group == results.size()) {
            results.push_back(report.Lines());
            kernels.push_back(SearchLevelName(level));
        } else {
            kernels[group] += ", " + SearchLevelName(level);
        }
    }
    if (results.empty())
        return;
    std::string message = RowTitle(row);
    for (size_t group = 0; group < results.size(); group++)
        message += std::string(group == 0 ? ", on " : "and on ") + kernels[group] + ":\n" + results[group];
    message.pop_back();
    ADD_FAILURE_AT(row.file, row.line) << message;
}

#endif

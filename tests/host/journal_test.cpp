// What a contributor reads when a journal differs: the first call that differs, by index and name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "journal.h"

namespace {

struct DifferenceCase {
    RowName name;
    std::vector<HostCall> expected;
    std::vector<HostCall> made;
    // Only the first line is kept here; the two full lists that follow it in a real difference are
    // not compared.
    std::string first; // the difference's first line; empty: none
};

// Short names keep the table readable; the messages still use the names HostCallName gives, such
// as CloseHandle.
const HostCall OPEN = HOST_CREATE_FILE, READ = HOST_READ_FILE, CLOSE = HOST_CLOSE_HANDLE,
               FREE = HOST_GLOBAL_FREE;

std::vector<DifferenceCase> DifferenceCases()
{
    // Indexes count from 0. FREE made at index 1 appears nowhere later in the expected list, so it
    // is spurious; CLOSE made at index 1 is expected at index 2, so the READ before it is missing.
    return {
        {"the same calls", {OPEN, READ, CLOSE}, {OPEN, READ, CLOSE}, ""},
        {"no calls expected and none made", {}, {}, ""},
        {"a call made after the last expected", {OPEN, READ}, {OPEN, READ, CLOSE},
         "the journal, spurious call 2: CloseHandle, after the last expected"},
        {"the journal ends before an expected call", {OPEN, READ, CLOSE}, {OPEN, READ},
         "the journal, missing call 2: CloseHandle, after the journal's last"},
        {"a call made between expected ones", {OPEN, READ, CLOSE}, {OPEN, FREE, READ, CLOSE},
         "the journal, spurious call 1: GlobalFree, where ReadFile was expected"},
        {"an expected call not made", {OPEN, READ, CLOSE}, {OPEN, CLOSE},
         "the journal, missing call 1: ReadFile, where CloseHandle came first"},
    };
}

// Keeps GoogleTest's output to the row's name rather than the bytes of its vectors.
void PrintTo(const DifferenceCase &c, std::ostream *out)
{
    *out << c.name.text;
}

class JournalDifferenceTable : public testing::TestWithParam<DifferenceCase> {};

TEST_P(JournalDifferenceTable, NamesTheFirstCallThatDiffers)
{
    const DifferenceCase &c = GetParam();
    const std::string difference = JournalDifference(c.expected, c.made);
    RowReport report;
    // For equal lists the difference is empty and find gives npos, so substr yields the empty
    // string such rows expect.
    report.Check("the first line", c.first, difference.substr(0, difference.find('\n')));
    CheckRow(c.name, report);
}

// ValuesIn copies the rows, so the temporary vector need not outlive this statement.
INSTANTIATE_TEST_SUITE_P(Table, JournalDifferenceTable, testing::ValuesIn(DifferenceCases()), CaseName());

} // namespace

// The bad input table on the host build: each row's argument text is placed read-only right before
// an inaccessible page, so reading one byte past its NUL or writing to it ends the test; a refused
// field must cost no platform call at all.
#include <gtest/gtest.h>

#include <string>

#include "bad_input_cases.h"
#include "case_name.h"
#include "guarded_bytes.h"
#include "host_control.h"
#include "qzsetup.h"
#include "search_levels.h"
#include "temp_folder.h"

namespace bad_input {
void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name.text;
}
} // namespace bad_input

namespace {

using namespace bad_input;

intptr_t HandleOf(size_t index)
{
    return static_cast<intptr_t>(0x1000 + 0x10 * index);
}

// Each row once, its call made on every kernel in turn.
class BadInputTable : public testing::TestWithParam<Row> {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder();
        for (const std::string &name : LongFixtureNames(Folder()))
            folder_->Write(name, FixtureContent());
        for (const std::string &name : HighFileNames())
            folder_->Write(name, FixtureContent());
        folder_->Write("fixture.bin", FixtureContent());
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string Folder() { return folder_->Path() + "/"; }

    static TempFolder *folder_;
};

TempFolder *BadInputTable::folder_ = nullptr;

TEST_P(BadInputTable, AnswersAndLeavesTheTextAlone)
{
    const Row &row = GetParam();
    const std::string fileName = PathOf(row.file, Folder(), '/');
    const std::vector<WindowSpec> windows = Windows();
    std::vector<HostWindowSpec> declared;
    std::vector<int32_t> handles;
    for (size_t i = 0; i < windows.size(); i++) {
        declared.push_back({windows[i].className.c_str(), windows[i].title.c_str(), HandleOf(i)});
        handles.push_back(static_cast<int32_t>(HandleOf(i)));
    }
    const std::string argument = Argument(row, fileName);

    CheckOnEachSearchLevel(row.name, [&](RowReport &report) {
        if (row.file.kind == FileName::OF_LENGTH &&
            !report.Check("the length of the file name made", row.file.value, static_cast<long long>(fileName.size())))
            return;
        HostSetWindows(declared.data(), static_cast<int>(declared.size()));
        GuardedBytes guarded(argument.size() + 1);
        const char *text = guarded.PlaceText(argument);
        HostClearJournal();
        int32_t command = row.code;
        SetLastError(0xDEAD);
        int32_t answer = qzSetupAPI(0, &command, text);
        DWORD reason = GetLastError();
        int calls = HostJournalLength();
        HostSetWindows(nullptr, 0);

        report.Check("the answer", ExpectedAnswer(row, handles), answer);
        report.Check("the command value, which holds the answer", answer, command);
        report.Check("the reason", row.reason, reason);
        report.Check("the argument text", argument, std::string(text));
        if (row.refused)
            report.Check("platform calls for a refused field", 0, calls);
        report.Check("files left open", 0, HostOpenFiles());
        report.Check("memory blocks left", 0, HostLiveBlocks());
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTable, testing::ValuesIn(Rows()), CaseName());

class CodeWithoutCommand : public testing::TestWithParam<int32_t> {};

TEST_P(CodeWithoutCommand, DoesNotReadAnInaccessibleText)
{
    GuardedBytes guarded(1);
    int32_t command = GetParam();
    HostClearJournal();
    SetLastError(0);
    EXPECT_EQ(SETUP_RESULT_NO_COMMAND, qzSetupAPI(0, &command, guarded.Guard()));
    EXPECT_EQ(SETUP_RESULT_NO_COMMAND, command);
    EXPECT_EQ(static_cast<DWORD>(SETUP_ERROR_NO_COMMAND), GetLastError());
    EXPECT_EQ(0, HostJournalLength());
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeWithoutCommand, testing::ValuesIn(CodesWithoutCommand()),
                         CodeName());

} // namespace

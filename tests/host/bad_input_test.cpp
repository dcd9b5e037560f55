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
    *out << row.name;
}
} // namespace bad_input

namespace {

using namespace bad_input;

intptr_t HandleOf(size_t index)
{
    return static_cast<intptr_t>(0x1000 + 0x10 * index);
}

class BadInputTable : public TableAtEachSearchLevel<Row> {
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
    const Row &row = std::get<1>(GetParam());
    const std::string fileName = PathOf(row.file, Folder(), '/');
    if (row.file.kind == FileName::OF_LENGTH)
        ASSERT_EQ(static_cast<size_t>(row.file.value), fileName.size());

    const std::vector<WindowSpec> windows = Windows();
    std::vector<HostWindowSpec> declared;
    std::vector<int32_t> handles;
    for (size_t i = 0; i < windows.size(); i++) {
        declared.push_back({windows[i].className.c_str(), windows[i].title.c_str(), HandleOf(i)});
        handles.push_back(static_cast<int32_t>(HandleOf(i)));
    }
    HostSetWindows(declared.data(), static_cast<int>(declared.size()));

    const std::string argument = Argument(row, fileName);
    GuardedBytes guarded(argument.size() + 1);
    const char *text = guarded.PlaceText(argument);
    HostClearJournal();
    int32_t command = row.code;
    SetLastError(0xDEAD);
    int32_t answer = qzSetupAPI(0, &command, text);
    DWORD reason = GetLastError();
    int calls = HostJournalLength();
    HostSetWindows(nullptr, 0);

    EXPECT_EQ(ExpectedAnswer(row, handles), answer);
    EXPECT_EQ(answer, command) << "the command value holds the answer";
    EXPECT_EQ(row.reason, reason) << "the reason";
    EXPECT_EQ(argument, std::string(text)) << "the argument text changed";
    if (row.refused)
        EXPECT_EQ(0, calls) << "a refused field still cost platform calls";
    EXPECT_EQ(0, HostOpenFiles());
    EXPECT_EQ(0, HostLiveBlocks());
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTable, EachSearchLevelWith(Rows()), SearchLevelRowName());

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

// The bad input table on the host build: each row's argument text is placed read-only right before
// an inaccessible page, so reading one byte past its NUL or writing to it ends the test; a refused
// field must cost no platform call at all.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "bad_input_cases.h"
#include "host_control.h"
#include "qzsetup.h"
#include "temp_folder.h"

namespace bad_input {
void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}
} // namespace bad_input

namespace {

using namespace bad_input;

// Text that ends right before a page that may not be touched; the text's own pages are read-only.
class GuardedText {
public:
    explicit GuardedText(const std::string &text)
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size_ = ((text.size() + 1 + page - 1) / page + 1) * page;
        base_ = static_cast<char *>(
            mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (base_ == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        guard_ = base_ + size_ - page;
        text_ = guard_ - text.size() - 1;
        memcpy(text_, text.c_str(), text.size() + 1);
        mprotect(base_, size_ - page, PROT_READ);
        mprotect(guard_, page, PROT_NONE);
    }
    ~GuardedText() { munmap(base_, size_); }
    GuardedText(const GuardedText &) = delete;
    GuardedText &operator=(const GuardedText &) = delete;

    const char *Text() const { return text_; }
    const char *Guard() const { return guard_; }

private:
    char *base_;
    char *guard_;
    char *text_;
    size_t size_;
};

intptr_t HandleOf(size_t index)
{
    return static_cast<intptr_t>(0x1000 + 0x10 * index);
}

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
    std::string fileName;
    if (row.fileName == FIXTURE)
        fileName = Folder() + "fixture.bin";
    else if (row.fileName >= HIGH_NAME)
        fileName = Folder() + HighFileNames()[row.fileName - HIGH_NAME];
    else
        fileName = FileNameOfLength(Folder(), '/', row.fileName);
    if (row.code == SETUP_CMD_FIND_TEXT && row.fileName >= 0 && row.fileName < HIGH_NAME)
        ASSERT_EQ(static_cast<size_t>(row.fileName), fileName.size());

    const std::vector<WindowSpec> windows = Windows();
    std::vector<HostWindowSpec> declared;
    for (size_t i = 0; i < windows.size(); i++)
        declared.push_back({windows[i].className.c_str(), windows[i].title.c_str(), HandleOf(i)});
    HostSetWindows(declared.data(), static_cast<int>(declared.size()));

    const std::string argument = Argument(row, fileName);
    GuardedText guarded(argument);
    HostClearJournal();
    int32_t command = row.code;
    int32_t answer = qzSetupAPI(0, &command, guarded.Text());
    int calls = HostJournalLength();
    HostSetWindows(nullptr, 0);

    int32_t expected = row.expected;
    if (row.code == SETUP_CMD_FIND_WINDOW && row.expected != 0)
        expected = static_cast<int32_t>(HandleOf(static_cast<size_t>(row.expected - 1)));
    EXPECT_EQ(expected, answer);
    EXPECT_EQ(answer, command) << "the command value holds the answer";
    EXPECT_EQ(argument, std::string(guarded.Text())) << "the argument text changed";
    if (row.refused)
        EXPECT_EQ(0, calls) << "a refused field still cost platform calls";
    EXPECT_EQ(0, HostOpenFiles());
    EXPECT_EQ(0, HostLiveBlocks());
}

struct RowName {
    std::string operator()(const testing::TestParamInfo<Row> &info) const
    {
        std::string name;
        for (char c : info.param.name)
            name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
};

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTable, testing::ValuesIn(Rows()), RowName());

struct CodeName {
    std::string operator()(const testing::TestParamInfo<int32_t> &info) const
    {
        std::string name = std::to_string(info.param);
        return name[0] == '-' ? "minus_" + name.substr(1) : name;
    }
};

class CodeWithoutCommand : public testing::TestWithParam<int32_t> {};

TEST_P(CodeWithoutCommand, DoesNotReadAnInaccessibleText)
{
    GuardedText guarded("");
    int32_t command = GetParam();
    HostClearJournal();
    EXPECT_EQ(SETUP_RESULT_NO_COMMAND, qzSetupAPI(0, &command, guarded.Guard()));
    EXPECT_EQ(SETUP_RESULT_NO_COMMAND, command);
    EXPECT_EQ(0, HostJournalLength());
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeWithoutCommand, testing::ValuesIn(CodesWithoutCommand()),
                         CodeName());

} // namespace

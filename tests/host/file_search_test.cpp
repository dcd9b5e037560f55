// The file text search on the host build: spreading, the shared table of search cases, and every
// failure of a platform call, with the order in which resources are acquired and released.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "../../queries/file_search.h"
#include "../../queries/search/find_substring.h"
#include "case_name.h"
#include "host_control.h"
#include "journal.h"
#include "qzsetup.h"
#include "search_cases.h"
#include "search_levels.h"
#include "temp_folder.h"

namespace search_cases {
void PrintTo(const SearchCase &c, std::ostream *out)
{
    *out << c.name.text;
}
} // namespace search_cases

namespace {

using namespace search_cases;

// What command 1000 gives: its answer, the command value after the call, which must hold the
// answer too, and the thread's last error.
struct FindTextCall {
    int32_t answer;
    int32_t command;
    DWORD reason;
};

FindTextCall CallFindText(const std::string &fileName, const std::string &gate, const std::string &text)
{
    std::string argument = fileName + "," + gate + "," + text;
    FindTextCall call = {0, SETUP_CMD_FIND_TEXT, 0};
    SetLastError(0xDEAD);
    call.answer = qzSetupAPI(0, &call.command, argument.c_str());
    call.reason = GetLastError();
    return call;
}

// The answer of command 1000; reason, when given, gets the thread's last error after the call.
int32_t FindText(const std::string &fileName, const std::string &gate, const std::string &text,
                 DWORD *reason = nullptr)
{
    FindTextCall call = CallFindText(fileName, gate, text);
    if (reason != nullptr)
        *reason = call.reason;
    EXPECT_EQ(call.answer, call.command);
    return call.answer;
}

struct SpreadCase {
    RowName name;
    const char *text;
    const char *spread;
};

const SpreadCase SPREAD_CASES[] = {
    {"empty", "", ""},
    {"one byte", "R", "R"},
    {"a word", "Ready", "R e a d y"},
    {"a space is spread too", "a b", "a   b"},
    {"the two bytes of a double-byte character are separated too", "\x82\xa0", "\x82 \xa0"},
};

void PrintTo(const SpreadCase &c, std::ostream *out)
{
    *out << c.name.text;
}

class SpreadTable : public testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadTable, OneSpaceBetweenBytes)
{
    const SpreadCase &c = GetParam();
    char spread[SPREAD_TEXT_SIZE];
    memset(spread, '#', sizeof spread);
    RowReport report;
    report.Check("the length", static_cast<long long>(strlen(c.text)), SpreadText(c.text, spread));
    report.Check("the spread text", c.spread, spread);
    CheckRow(c.name, report);
}

INSTANTIATE_TEST_SUITE_P(Table, SpreadTable, testing::ValuesIn(SPREAD_CASES), CaseName());

TEST(SpreadText, TheLongestTextOfItsField)
{
    char spread[SPREAD_TEXT_SIZE];
    std::string longest(FIND_TEXT_TEXT_SIZE - 1, 'q');
    SpreadText(longest.c_str(), spread);
    EXPECT_EQ(static_cast<size_t>(SPREAD_TEXT_LONGEST), strlen(spread));
}

class FindSubstringAt : public AtEachSearchLevel {};

TEST_P(FindSubstringAt, FirstOccurrenceWithinTheBytes)
{
    const int level = Level();
    const char *piece = "xa bxa b";
    EXPECT_EQ(piece + 1, FindSubstring(piece, 8, "a b", level));
    EXPECT_EQ(piece, FindSubstring(piece, 8, "", level));
    EXPECT_EQ(nullptr, FindSubstring(piece, 8, "A b", level));
    EXPECT_EQ(nullptr, FindSubstring(piece, 8, "b x a b x", level));
    EXPECT_EQ(nullptr, FindSubstring(piece, 3, "a b x", level));
    EXPECT_EQ(nullptr, FindSubstring("", 0, "a", level));
    const char *empty = "";
    EXPECT_EQ(empty, FindSubstring(empty, 0, "", level));
    // Longer than any spread text the command makes: refused, not searched past its state.
    const std::string longer(SEARCH_PATTERN_LONGEST + 1, 'a');
    EXPECT_EQ(nullptr, FindSubstring(longer.c_str(), static_cast<int>(longer.size()), longer.c_str(), level));
}

INSTANTIATE_TEST_SUITE_P(Kernels, FindSubstringAt, testing::ValuesIn(SearchLevelsOfThisMachine()),
                         SearchLevelRowName());

// The kernel the processor offers, where the run says which it must be (the emulated processors of
// the 32-bit run set QZSETUP_EXPECTED_SEARCH_LEVEL); elsewhere only that it is a known one.
TEST(BestSearchLevel, IsWhatTheProcessorOffers)
{
    EXPECT_EQ(HostProcessorSearchLevel(), BestSearchLevel());
    ASSERT_GE(BestSearchLevel(), SEARCH_LEVEL_PORTABLE);
    ASSERT_LT(BestSearchLevel(), SEARCH_LEVEL_COUNT);
    const char *expected = getenv("QZSETUP_EXPECTED_SEARCH_LEVEL");
    if (expected == nullptr)
        GTEST_SKIP() << "checked on the emulated processors of the 32-bit tree; this one offers "
                      << SearchLevelName(BestSearchLevel());
    EXPECT_EQ(expected, SearchLevelName(BestSearchLevel()));
    printf("figures: the processor offers the %s search kernel\n", SearchLevelName(BestSearchLevel()).c_str());
}

TEST(BestSearchLevel, CappedPerThread)
{
    HostCapSearchLevel(SEARCH_LEVEL_PORTABLE);
    EXPECT_EQ(SEARCH_LEVEL_PORTABLE, BestSearchLevel());
    int other = -1;
    std::thread([&] { other = BestSearchLevel(); }).join();
    EXPECT_EQ(HostProcessorSearchLevel(), other) << "a cap on one thread reached another";
    HostCapSearchLevel(SEARCH_LEVEL_COUNT - 1);
    EXPECT_EQ(HostProcessorSearchLevel(), BestSearchLevel());
}

// Each row once, its file searched by every kernel in turn.
class SearchTable : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchTable, AnswersAsExpected)
{
    const SearchCase &c = GetParam();
    if (c.kind == HELD_FOR_WRITING)
        GTEST_SKIP() << "POSIX files have no share modes; checked under Wine";
    TempFolder folder;
    std::string path = folder.Path() + "/absent";
    if (c.kind == PLAIN_FILE)
        path = folder.Write("case.bin", c.content);
    else if (c.kind == DIRECTORY)
        path = folder.Path();
    else if (c.kind == NO_NAME)
        path = "";
    else if (c.kind == MISSING_FOLDER)
        path = folder.Path() + "/absent/case.bin";
    CheckOnEachSearchLevel(c.name, [&](RowReport &report) {
        FindTextCall call = CallFindText(path, c.gate, c.text);
        report.Check("the answer", c.expected, call.answer);
        report.Check("the reason", c.reason, call.reason);
        report.Check("the command value, which holds the answer", call.answer, call.command);
        report.Check("files left open", 0, HostOpenFiles());
        report.Check("memory blocks left", 0, HostLiveBlocks());
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchTable, testing::ValuesIn(Cases()), CaseName());

TEST(SearchFileForText, FileNameLongerThanItsFieldIsRefused)
{
    TempFolder folder;
    const size_t longest = FIND_TEXT_FILE_NAME_SIZE - 1;
    std::string name(longest - folder.Path().size() - 1, 'n');
    std::string path = folder.Write(name, "R e a d y");
    ASSERT_EQ(longest, path.size());
    EXPECT_EQ(1, FindText(path, GATE, "Ready"));
    // One byte more names a file that also exists, yet the name is refused rather than cut short.
    std::string longer = folder.Write(name + "x", "R e a d y");
    DWORD reason = 0;
    EXPECT_EQ(0, FindText(longer, GATE, "Ready", &reason));
    EXPECT_EQ(static_cast<DWORD>(SETUP_ERROR_FIELD_TOO_LONG), reason);
}

// Which files ask for the kernel: one whose first read is shorter than SEARCH_SMALL_FILE_BYTES is
// searched by the portable kernel without asking; a longer one asks once, whatever its chunks. The
// text lies at the very end of each file, or all of it but its last byte, so that a search that
// stopped short of the first read's last byte, or read past it, would answer wrongly at the edge.
struct LevelAskCase {
    RowName name;
    int size; // the file's bytes
    bool found;
    int asks;
};

const int SMALL = SEARCH_SMALL_FILE_BYTES;
const LevelAskCase LEVEL_ASK_CASES[] = {
    {"one byte short of the cut-off, text at its end: no ask", SMALL - 1, true, 0},
    {"one byte short of the cut-off, text all but its last byte: no ask", SMALL - 1, false, 0},
    {"at the cut-off, text at its end: one ask", SMALL, true, 1},
    {"at the cut-off, text all but its last byte: one ask", SMALL, false, 1},
    {"one byte over the cut-off, text at its end: one ask", SMALL + 1, true, 1},
    {"the text alone: no ask", 9, true, 0},
    {"a whole chunk, text at its end: one ask", CHUNK, true, 1},
    {"three chunks, text at the end of the last: one ask for them all", 2 * CHUNK + SMALL - 1, true, 1},
    {"three chunks, text all but its last byte: one ask for them all", 2 * CHUNK + SMALL - 1, false, 1},
};

void PrintTo(const LevelAskCase &c, std::ostream *out)
{
    *out << c.name.text;
}

class LevelAsks : public testing::TestWithParam<LevelAskCase> {};

TEST_P(LevelAsks, OnlyFromTheCutOff)
{
    const LevelAskCase &c = GetParam();
    const std::string spread = "R e a d y";
    std::string content = std::string(c.size - spread.size(), 'x') + spread;
    if (!c.found)
        content.back() = 'x';
    TempFolder folder;
    const std::string path = folder.Write("edge.bin", content);
    CheckOnEachSearchLevel(c.name, [&](RowReport &report) {
        HostClearJournal();
        FindTextCall call = CallFindText(path, GATE, "Ready");
        report.Check("the answer", c.found ? 1 : 0, call.answer);
        report.Check("the reason", 0, call.reason);
        report.Check("the kernel asked for", c.asks, HostSearchLevelAsks());
    });
}

INSTANTIATE_TEST_SUITE_P(Table, LevelAsks, testing::ValuesIn(LEVEL_ASK_CASES), CaseName());

// No file to search, nothing read, or nothing to search for: nothing asks either.
TEST(LevelAsks, NotBeforeTheFirstBytesAreRead)
{
    TempFolder folder;
    const std::string empty = folder.Write("empty.bin", "");
    const std::string large = folder.Write("large.bin", std::string(CHUNK, 'x'));
    struct {
        const char *name;
        std::string path, gate;
    } rows[] = {
        {"an empty file", empty, GATE},
        {"a missing file", folder.Path() + "/absent", GATE},
        {"a wrong gate phrase", large, WrongGate()},
    };
    for (const auto &row : rows) {
        HostClearJournal();
        CallFindText(row.path, row.gate, "Ready");
        EXPECT_EQ(0, HostSearchLevelAsks()) << row.name << ": expected no ask";
    }
}

// Every platform call that can fail, with the calls each path makes: what was acquired is released
// in reverse order, and the answer is 0 unless only a release reported failure. The failing call
// leaves its own code, which must be the reason even after the releases; a release that reports
// failure changes no reason. Real GlobalUnlock sets the last error to 0 on its last unlock, and so
// does the stand-in, so a reason taken from the last error at the end would be lost.
struct FailureCase {
    RowName name;
    HostCall failing;
    int nth;
    DWORD error; // what the failing call leaves as the last error
    std::string gate;
    int expected;
    DWORD reason;
    std::vector<HostCall> journal;
};

std::vector<FailureCase> FailureCases()
{
    const std::vector<HostCall> acquire = {HOST_CREATE_FILE, HOST_GET_FILE_TYPE, HOST_GLOBAL_ALLOC,
                                           HOST_GLOBAL_LOCK};
    const std::vector<HostCall> release = {HOST_GLOBAL_UNLOCK, HOST_GLOBAL_FREE, HOST_CLOSE_HANDLE};
    auto path = [&](std::vector<HostCall> middle) {
        std::vector<HostCall> calls = acquire;
        calls.insert(calls.end(), middle.begin(), middle.end());
        calls.insert(calls.end(), release.begin(), release.end());
        return calls;
    };
    const DWORD sharing = 32, badHandle = ERROR_INVALID_HANDLE, memory = ERROR_NOT_ENOUGH_MEMORY,
                discarded = 157, readFault = 30, lockViolation = 33, fault = HOST_FAULT_ERROR;
    const DWORD wrongGate = SETUP_ERROR_WRONG_GATE;
    return {
        {"open fails", HOST_CREATE_FILE, 1, sharing, GATE, 0, sharing, {HOST_CREATE_FILE}},
        // A handle of no known type is not taken for a disk file; the call's own code is the reason.
        {"file type fails", HOST_GET_FILE_TYPE, 1, badHandle, GATE, 0, badHandle,
         {HOST_CREATE_FILE, HOST_GET_FILE_TYPE, HOST_CLOSE_HANDLE}},
        {"allocation fails", HOST_GLOBAL_ALLOC, 1, memory, GATE, 0, memory,
         {HOST_CREATE_FILE, HOST_GET_FILE_TYPE, HOST_GLOBAL_ALLOC, HOST_CLOSE_HANDLE}},
        {"lock fails", HOST_GLOBAL_LOCK, 1, discarded, GATE, 0, discarded,
         {HOST_CREATE_FILE, HOST_GET_FILE_TYPE, HOST_GLOBAL_ALLOC, HOST_GLOBAL_LOCK, HOST_GLOBAL_FREE,
          HOST_CLOSE_HANDLE}},
        {"wrong gate phrase: the file is not read", HOST_CALL_COUNT, 0, 0, WrongGate(), 0, wrongGate, path({})},
        {"first read fails", HOST_READ_FILE, 1, readFault, GATE, 0, readFault, path({HOST_READ_FILE})},
        {"second read fails", HOST_READ_FILE, 2, lockViolation, GATE, 0, lockViolation,
         path({HOST_READ_FILE, HOST_READ_FILE})},
        {"no failure: found in the second chunk", HOST_CALL_COUNT, 0, 0, GATE, 1, 0,
         path({HOST_READ_FILE, HOST_READ_FILE})},
        // A release that reports failure changes neither the answer, nor the reason, nor the
        // releases after it.
        {"unlock reports failure", HOST_GLOBAL_UNLOCK, 1, fault, GATE, 1, 0, path({HOST_READ_FILE, HOST_READ_FILE})},
        {"free reports failure", HOST_GLOBAL_FREE, 1, fault, GATE, 1, 0, path({HOST_READ_FILE, HOST_READ_FILE})},
        {"close reports failure", HOST_CLOSE_HANDLE, 1, fault, GATE, 1, 0, path({HOST_READ_FILE, HOST_READ_FILE})},
        {"wrong gate phrase, close reports failure", HOST_CLOSE_HANDLE, 1, fault, WrongGate(), 0, wrongGate,
         path({})},
    };
}

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name.text;
}

class SearchFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(SearchFailures, ReleaseInReverseOrderAndAnswerZero)
{
    const FailureCase &c = GetParam();
    TempFolder folder;
    std::string path = folder.Write("two-chunks.bin", std::string(CHUNK, 'x') + "R e a d y");
    HostClearFaults();
    if (c.failing != HOST_CALL_COUNT)
        HostFailCall(c.failing, c.nth, c.error);
    HostClearJournal();
    FindTextCall call = CallFindText(path, c.gate, "Ready");
    const std::vector<HostCall> journal = JournalOfCalls();
    HostClearFaults();
    RowReport report;
    report.Check("the answer", c.expected, call.answer);
    report.Check("the reason", c.reason, call.reason);
    report.Check("the command value, which holds the answer", call.answer, call.command);
    report.Fail(JournalDifference(c.journal, journal));
    report.Check("files left open", 0, HostOpenFiles());
    report.Check("memory blocks left", 0, HostLiveBlocks());
    report.Check("locks held", 0, HostHeldLocks());
    CheckRow(c.name, report);
}

INSTANTIATE_TEST_SUITE_P(Table, SearchFailures, testing::ValuesIn(FailureCases()), CaseName());

// Names that open something other than a disk file: a FIFO nobody writes to, whose read would wait
// forever, and character devices, one of which never ends (with an empty text, any byte read would
// answer 1). Each is closed again before any memory is taken, and nothing is read.
struct DeviceCase {
    RowName name;
    const char *path; // null: a FIFO without a writer, made for the row
    const char *text;
};

const DeviceCase DEVICE_CASES[] = {
    {"a FIFO without a writer", nullptr, "Ready"},
    {"a FIFO without a writer, empty text", nullptr, ""},
    {"a device that never ends, empty text", "/dev/zero", ""},
    {"an empty device, empty text", "/dev/null", ""},
};

void PrintTo(const DeviceCase &c, std::ostream *out)
{
    *out << c.name.text;
}

class OnlyDiskFiles : public testing::TestWithParam<DeviceCase> {};

TEST_P(OnlyDiskFiles, AreRead)
{
    const DeviceCase &c = GetParam();
    TempFolder folder;
    std::string path = c.path != nullptr ? c.path : folder.Path() + "/fifo";
    if (c.path == nullptr)
        ASSERT_EQ(0, mkfifo(path.c_str(), 0600)) << "mkfifo " << path;
    HostClearJournal();
    FindTextCall call = CallFindText(path, GATE, c.text);
    RowReport report;
    report.Check("the answer", 0, call.answer);
    report.Check("the reason", SETUP_ERROR_NOT_A_FILE, call.reason);
    report.Check("the command value, which holds the answer", call.answer, call.command);
    report.Fail(JournalDifference({HOST_CREATE_FILE, HOST_GET_FILE_TYPE, HOST_CLOSE_HANDLE}, JournalOfCalls()));
    report.Check("files left open", 0, HostOpenFiles());
    CheckRow(c.name, report);
}

INSTANTIATE_TEST_SUITE_P(Table, OnlyDiskFiles, testing::ValuesIn(DEVICE_CASES), CaseName());

} // namespace

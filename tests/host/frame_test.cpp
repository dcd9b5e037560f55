// The command frame: codes, the answer convention and the splitting of the argument text.
#include <gtest/gtest.h>

#include <string>

#include "../../frame/split_field.h"
#include "bad_input_cases.h"
#include "case_name.h"
#include "host_control.h"
#include "qzsetup.h"
#include "qzsetup_reasons.h"

namespace {

// Each code from bad_input::CodesWithoutCommand() becomes a test of its own, named by CodeName().
class CodesWithoutCommand : public testing::TestWithParam<int32_t> {};

// The text is null here as well, so an unknown code has to be reported before a missing text is.
TEST_P(CodesWithoutCommand, AnswerMinus42AndWriteIt)
{
    int32_t command = GetParam();
    // Cleared first, so that the reason read after the call cannot be one left by an earlier case.
    SetLastError(0);
    EXPECT_EQ(SETUP_RESULT_NO_COMMAND, qzSetupAPI(0, &command, nullptr));
    // The command is both input and output: the answer returned is also written over the code.
    EXPECT_EQ(SETUP_RESULT_NO_COMMAND, command);
    EXPECT_EQ(static_cast<DWORD>(SETUP_ERROR_NO_COMMAND), GetLastError());
}

INSTANTIATE_TEST_SUITE_P(Codes, CodesWithoutCommand,
                         testing::ValuesIn(bad_input::CodesWithoutCommand()), CodeName());

TEST(NullPointers, CommandValueAndText)
{
    SetLastError(0);
    // Without a command there is nowhere to write the answer, so only the returned value and the
    // reason are checked. The text is a usable one, which leaves the null command as the only
    // cause.
    EXPECT_EQ(SETUP_RESULT_NO_COMMAND, qzSetupAPI(0, nullptr, "a,b,c"));
    EXPECT_EQ(static_cast<DWORD>(SETUP_ERROR_NO_COMMAND), GetLastError()) << "null command";
    for (int32_t code : {SETUP_CMD_FIND_TEXT, SETUP_CMD_FIND_WINDOW}) {
        // A fresh copy for each call, since the answer overwrites it; code stays intact for the
        // failure messages.
        int32_t command = code;
        SetLastError(0);
        EXPECT_EQ(0, qzSetupAPI(0, &command, nullptr)) << code;
        EXPECT_EQ(0, command) << code;
        EXPECT_EQ(static_cast<DWORD>(SETUP_ERROR_NO_TEXT), GetLastError()) << code;
    }
}

// The library's own reasons are standard codes, each its own, none a code that opening a file gives;
// the list is every reason qzsetup.h defines (generated/qzsetup_reasons.h).
TEST(Reasons, DistinctAndNoneAFileCode)
{
    struct Reason {
        DWORD code;
        const char *name;
    };
// Each reason gives one row holding its value and, through #name, its spelling; the other three
// columns are dropped.
#define QZSETUP_REASON_ROW(name, system, fromDll, meaning) {name, #name},
    const Reason mine[] = {QZSETUP_REASONS(QZSETUP_REASON_ROW)};
#undef QZSETUP_REASON_ROW
    for (size_t i = 0; i < sizeof mine / sizeof mine[0]; i++) {
        // 0 is in the list too, so no reason can equal the value the tests reset the last error
        // to.
        for (DWORD taken : {0u, 2u, 3u, 5u, 32u})
            EXPECT_NE(taken, mine[i].code) << mine[i].name << " is a code that opening a file gives";
        // Starting j below i compares each pair once and never a reason with itself.
        for (size_t j = 0; j < i; j++)
            EXPECT_NE(mine[j].code, mine[i].code) << mine[j].name << " and " << mine[i].name;
    }
}

struct SplitCase {
    RowName name;
    const char *text;
    // Counts the terminating NUL: a capacity of 5 holds at most four bytes of the field.
    int capacity;
    const char *field;  // what is copied
    const char *stopAt; // the rest of the text from where copying stopped
};

// Copying stops on the comma, not after it, so a caller has to step over it to reach the next
// field. With capacity 5, "abcde,f" gives "abcd" and stops at "e,f": a stop on anything but a
// comma or the end means the field was cut.
const SplitCase SPLIT_CASES[] = {
    {"ends at a comma", "abc,def", 16, "abc", ",def"},
    {"ends at the text's end", "abc", 16, "abc", ""},
    {"empty text", "", 16, "", ""},
    {"leading comma gives an empty field", ",def", 16, "", ",def"},
    {"spaces belong to the field", " a b ,c", 16, " a b ", ",c"},
    {"two commas in a row", ",,", 16, "", ",,"},
    {"length capacity - 1 is taken whole", "abcd,e", 5, "abcd", ",e"},
    {"length capacity stops short", "abcde,f", 5, "abcd", "e,f"},
    {"high bytes are plain bytes", "\x81\xff\xe4,x", 16, "\x81\xff\xe4", ",x"},
};

// GoogleTest finds this by the argument's type and prints the row's name instead of the struct's
// raw bytes.
void PrintTo(const SplitCase &c, std::ostream *out)
{
    *out << c.name.text;
}

class SplitFieldTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldTest, CopiesOneFieldAndStops)
{
    const SplitCase &c = GetParam();
    char storage[32];
    // No row's text holds '#', so a byte written past the capacity shows as a changed marker. A
    // capacity must not exceed the 32 bytes of storage.
    memset(storage, '#', sizeof storage);
    const char *stop = SplitField(c.text, storage, c.capacity);
    RowReport report;
    report.Check("the field", c.field, storage);
    report.Check("the rest of the text", c.stopAt, stop);
    // Fewer than all of them: the copy wrote past the field's capacity.
    const int after = static_cast<int>(sizeof storage) - c.capacity;
    int untouched = 0;
    // The count is tested before the byte is read, which keeps the index inside storage. For
    // capacity 5, bytes 5 to 31 should all be markers, 27 of them.
    while (untouched < after && storage[c.capacity + untouched] == '#')
        untouched++;
    report.Check("the bytes after the field's capacity left as they were", after, untouched);
    CheckRow(c.name, report);
}

INSTANTIATE_TEST_SUITE_P(Table, SplitFieldTest, testing::ValuesIn(SPLIT_CASES), CaseName());

// How the frame hands fields to a command, seen through the window lookup, whose stand-in shows
// exactly which class and title were asked for.
struct FieldsCase {
    RowName name;
    const char *text;
    intptr_t expected;
};

// Each window has its own handle, so the answer alone tells which class and title arrived. The
// third differs from the second only by spaces, and is found only if nothing trims the fields.
const HostWindowSpec FIELD_WINDOWS[] = {
    {"Cls", "", 0x10},
    {"Cls", "Title", 0x20},
    {" Cls", "Title ", 0x30},
};

// An empty class still finds the window titled "Title", so an empty field does not ask for an
// empty name.
const FieldsCase FIELDS_CASES[] = {
    {"fewer fields than the command has: the rest are empty", "Cls", 0x10},
    {"surplus fields are ignored", "Cls,Title,more,fields", 0x20},
    {"spaces around commas belong to the fields", " Cls,Title ", 0x30},
    {"the argument text begins with a comma", ",Title", 0x20},
};

void PrintTo(const FieldsCase &c, std::ostream *out)
{
    *out << c.name.text;
}

class FrameFields : public testing::TestWithParam<FieldsCase> {};

TEST_P(FrameFields, ReachTheCommandAsSplit)
{
    const FieldsCase &c = GetParam();
    // The count must follow the number of rows in FIELD_WINDOWS.
    HostSetWindows(FIELD_WINDOWS, 3);
    // A copy of the row's text, compared with the row afterwards to show that the call left its
    // argument unchanged.
    std::string text = c.text;
    int32_t command = SETUP_CMD_FIND_WINDOW;
    RowReport report;
    report.Check("the answer", c.expected, qzSetupAPI(0, &command, text.c_str()));
    report.Check("the command value", c.expected, command);
    report.Check("the argument text", c.text, text);
    // Emptied before the row is judged, so that a failing row leaves no windows to later tests.
    HostSetWindows(nullptr, 0);
    CheckRow(c.name, report);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameFields, testing::ValuesIn(FIELDS_CASES), CaseName());

} // namespace

// The window lookup over the stand-in's declared windows: which of class and title take part.
#include <gtest/gtest.h>

#include <string>

#include "../../queries/window_lookup.h"
#include "case_name.h"
#include "edge_names.h"
#include "host_control.h"
#include "qzsetup.h"

namespace {

// A class name and a title that fill their fields but for the terminator, and one byte longer.
const std::string CLASS_FITS = EdgeName("Class", FIND_WINDOW_CLASS_SIZE - 1);
const std::string CLASS_TOO_LONG = EdgeName("Class", FIND_WINDOW_CLASS_SIZE);
const std::string TITLE_FITS = EdgeName("Title", FIND_WINDOW_TITLE_SIZE - 1);
const std::string TITLE_TOO_LONG = EdgeName("Title", FIND_WINDOW_TITLE_SIZE);
const std::string BY_TITLE_FITS = "," + TITLE_FITS;
const std::string BY_TITLE_TOO_LONG = "," + TITLE_TOO_LONG;

// From the top of the z-order down.
const HostWindowSpec WINDOWS[] = {
    {"Notepad", "Untitled - Notepad", 0x100},
    {"QzClass", "", 0x200},
    {"QzClass", "Second", 0x300},
    {"Other", "Second", 0x400},
    {CLASS_FITS.c_str(), TITLE_FITS.c_str(), 0x500},
    {CLASS_TOO_LONG.c_str(), TITLE_TOO_LONG.c_str(), 0x600},
};
const HostWindowSpec TITLED_ONLY[] = {
    {"Notepad", "Untitled - Notepad", 0x100},
};

struct LookupCase {
    RowName name;
    const char *text;
    intptr_t expected;
    DWORD reason; // 0 whenever the lookup ran, found or not
};

const LookupCase LOOKUP_CASES[] = {
    {"class alone, no comma", "Notepad", 0x100, 0},
    {"class alone, comma and nothing", "Notepad,", 0x100, 0},
    {"class alone, first of several", "QzClass", 0x200, 0},
    {"class names ignore letter case", "NOTEPAD", 0x100, 0},
    {"title alone", ",Untitled - Notepad", 0x100, 0},
    {"title alone, first of several", ",Second", 0x300, 0},
    {"both", "Other,Second", 0x400, 0},
    {"both, first of several classes", "QzClass,Second", 0x300, 0},
    {"class and title of two different windows", "Notepad,Second", 0, 0},
    {"both empty: an empty text asks for an empty title", "", 0x200, 0},
    {"both empty: a lone comma asks for an empty title", ",", 0x200, 0},
    {"no such class", "Absent", 0, 0},
    {"class at capacity - 1", CLASS_FITS.c_str(), 0x500, 0},
    {"class at capacity is refused", CLASS_TOO_LONG.c_str(), 0, SETUP_ERROR_FIELD_TOO_LONG},
    {"title at capacity - 1", BY_TITLE_FITS.c_str(), 0x500, 0},
    {"title at capacity is refused", BY_TITLE_TOO_LONG.c_str(), 0, SETUP_ERROR_FIELD_TOO_LONG},
};

// The answer of command 1002; the reason after the call goes to *reason, or must be 0.
intptr_t FindWindowByText(const char *text, DWORD *reason = nullptr)
{
    int32_t command = SETUP_CMD_FIND_WINDOW;
    SetLastError(0xDEAD);
    int32_t answer = qzSetupAPI(0, &command, text);
    if (reason != nullptr)
        *reason = GetLastError();
    else
        EXPECT_EQ(0u, GetLastError()) << "the reason for [" << text << "]";
    EXPECT_EQ(answer, command);
    return answer;
}

void PrintTo(const LookupCase &c, std::ostream *out)
{
    *out << c.name.text << " [" << c.text << "]";
}

class WindowLookupTable : public testing::TestWithParam<LookupCase> {};

TEST_P(WindowLookupTable, FindsTheWindow)
{
    const LookupCase &c = GetParam();
    HostSetWindows(WINDOWS, sizeof WINDOWS / sizeof WINDOWS[0]);
    int32_t command = SETUP_CMD_FIND_WINDOW;
    SetLastError(0xDEAD);
    int32_t answer = qzSetupAPI(0, &command, c.text);
    DWORD reason = GetLastError();
    HostSetWindows(nullptr, 0);
    RowReport report;
    report.Check("the answer", c.expected, answer);
    report.Check("the reason", c.reason, reason);
    report.Check("the command value, which holds the answer", answer, command);
    CheckRow(c.name, report);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowLookupTable, testing::ValuesIn(LOOKUP_CASES), CaseName());

TEST(WindowLookup, BothEmptyDoesNotMeanAnyWindow)
{
    HostSetWindows(TITLED_ONLY, 1);
    EXPECT_EQ(0, FindWindowByText(""));
    EXPECT_EQ(0, FindWindowByText(","));
    HostSetWindows(nullptr, 0);
}

TEST(WindowLookup, PlatformFailureAnswersZero)
{
    HostSetWindows(WINDOWS, 1);
    // The failure's own code does not reach the caller: the lookup ran and found nothing.
    HostFailCall(HOST_FIND_WINDOW, 1);
    EXPECT_EQ(0, FindWindowByText("Notepad"));
    HostClearFaults();
    EXPECT_EQ(0x100, FindWindowByText("Notepad"));
    HostSetWindows(nullptr, 0);
}

// A 64-bit Windows hands out window handles whose upper 32 bits repeat bit 31, so the answer keeps
// the low 32 bits and a 64-bit caller gets the handle back by sign extension. Bit 31 set is the case
// where widening by zero extension would give a different handle.
TEST(WindowLookup, AnswerWidensBackToTheHandleBySignExtension)
{
    const intptr_t low = static_cast<int32_t>(0x00012344);
    const intptr_t high = static_cast<int32_t>(0x80001234);
    const HostWindowSpec windows[] = {{"QzLow", "", low}, {"QzHigh", "", high}};
    HostSetWindows(windows, 2);
    for (const HostWindowSpec &w : windows) {
        int32_t command = SETUP_CMD_FIND_WINDOW;
        int32_t answer = qzSetupAPI(0, &command, w.className);
        EXPECT_EQ(static_cast<int32_t>(w.handle), answer) << w.className;
        EXPECT_EQ(w.handle, static_cast<intptr_t>(answer)) << w.className << ": widened";
    }
    HostSetWindows(nullptr, 0);
}

} // namespace

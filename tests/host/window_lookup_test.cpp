// The window lookup over the stand-in's declared windows: which of class and title take part.
#include <gtest/gtest.h>

#include <string>

#include "host_control.h"
#include "qzsetup.h"

namespace {

// From the top of the z-order down.
const HostWindowSpec WINDOWS[] = {
    {"Notepad", "Untitled - Notepad", 0x100},
    {"QzClass", "", 0x200},
    {"QzClass", "Second", 0x300},
    {"Other", "Second", 0x400},
    {"ClassOf15Chars_", "TitleOf31CharactersExactly_____", 0x500},
    {"ClassOf16Chars__", "TitleOf32CharactersExactly______", 0x600},
};
const HostWindowSpec TITLED_ONLY[] = {
    {"Notepad", "Untitled - Notepad", 0x100},
};

struct LookupCase {
    const char *name;
    const char *text;
    intptr_t expected;
};

const LookupCase LOOKUP_CASES[] = {
    {"class alone, no comma", "Notepad", 0x100},
    {"class alone, comma and nothing", "Notepad,", 0x100},
    {"class alone, first of several", "QzClass", 0x200},
    {"class names ignore letter case", "NOTEPAD", 0x100},
    {"title alone", ",Untitled - Notepad", 0x100},
    {"title alone, first of several", ",Second", 0x300},
    {"both", "Other,Second", 0x400},
    {"both, first of several classes", "QzClass,Second", 0x300},
    {"class and title of two different windows", "Notepad,Second", 0},
    {"both empty: an empty text asks for an empty title", "", 0x200},
    {"both empty: a lone comma asks for an empty title", ",", 0x200},
    {"no such class", "Absent", 0},
    {"class at capacity - 1", "ClassOf15Chars_", 0x500},
    {"class at capacity is refused", "ClassOf16Chars__", 0},
    {"title at capacity - 1", ",TitleOf31CharactersExactly_____", 0x500},
    {"title at capacity is refused", ",TitleOf32CharactersExactly______", 0},
};

intptr_t FindWindowByText(const char *text)
{
    int32_t command = SETUP_CMD_FIND_WINDOW;
    int32_t answer = qzSetupAPI(0, &command, text);
    EXPECT_EQ(answer, command);
    return answer;
}

TEST(WindowLookup, Table)
{
    HostSetWindows(WINDOWS, sizeof WINDOWS / sizeof WINDOWS[0]);
    for (const LookupCase &c : LOOKUP_CASES)
        EXPECT_EQ(c.expected, FindWindowByText(c.text)) << c.name << " [" << c.text << "]";
    HostSetWindows(nullptr, 0);
}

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
    HostFailCall(HOST_FIND_WINDOW, 1);
    EXPECT_EQ(0, FindWindowByText("Notepad"));
    HostClearFaults();
    EXPECT_EQ(0x100, FindWindowByText("Notepad"));
    HostSetWindows(nullptr, 0);
}

} // namespace

// Command 1002 through the real export of QZSETUP.dll under Wine, against real top-level windows that
// this program registers and creates. Where several windows match, the platform's own FindWindowA
// says which one comes first.
#include <string>

#include "wine_fixtures.h"

namespace {

const char *const CLASS_ALPHA = "QzTestAlpha";
const char *const CLASS_BETA = "QzTestBeta";
const char *const CLASS_15 = "QzTestClass15ch";  // 15 characters: fits its field
const char *const CLASS_16 = "QzTestClass16chr"; // 16 characters: one too many
const char *const TITLE_31 = "Title of exactly 31 characters.";
const char *const TITLE_32 = "Title of exactly 32 characters..";

// The answer of command 1002 for a text that fits its fields; the reason must be 0, as whenever the
// lookup ran, found or not.
int32_t Lookup(QZSETUP_API_PROC api, const std::string &text)
{
    std::string argument = text;
    int32_t command = SETUP_CMD_FIND_WINDOW;
    SetLastError(0xDEAD);
    int32_t answer = api(0, &command, argument.c_str());
    CHECK_EQ(0, GetLastError(), "[%s]: the reason", text.c_str());
    CHECK_EQ(answer, command, "[%s]: the command value holds the answer", text.c_str());
    CHECK_EQ(1, argument == text, "[%s]: the argument text is unchanged", text.c_str());
    return answer;
}

// A row of the lookup table: its answer and reason, reported once at the row.
struct LookupCase {
    RowName name;
    const char *text;
    int32_t expected;
    DWORD reason;
};

void CheckLookup(QZSETUP_API_PROC api, const LookupCase &c)
{
    std::string argument = c.text;
    int32_t command = SETUP_CMD_FIND_WINDOW;
    SetLastError(0xDEAD);
    int32_t answer = api(0, &command, argument.c_str());
    RowReport report;
    report.Check("the answer", c.expected, answer);
    report.Check("the reason", c.reason, GetLastError());
    report.Check("the command value, which holds the answer", answer, command);
    report.Check("the argument text", c.text, argument);
    CheckRow(c.name, report);
}

int32_t Handle(HWND window)
{
    return (int32_t)(INT_PTR)window;
}

} // namespace

int main()
{
    QZSETUP_API_PROC api = LoadQzSetup();
    if (api == NULL)
        return CheckSummary("window_lookup_test");

    // Created bottom first: the window with an empty title must lie below a titled one, so that a
    // lookup without any condition would find a different window than one for an empty title.
    HWND alphaEmpty = CreateTestWindow(CLASS_ALPHA, "");
    HWND alphaOne = CreateTestWindow(CLASS_ALPHA, "Alpha One");
    HWND alphaShared = CreateTestWindow(CLASS_ALPHA, "Shared Title");
    HWND betaShared = CreateTestWindow(CLASS_BETA, "Shared Title");
    HWND beta = CreateTestWindow(CLASS_BETA, "Beta Only Title");
    HWND fits = CreateTestWindow(CLASS_15, TITLE_31);
    HWND tooLong = CreateTestWindow(CLASS_16, TITLE_32);
    SetWindowPos(beta, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PumpMessages();
    (void)alphaShared;
    (void)betaShared;
    (void)tooLong;

    const LookupCase cases[] = {
        {"class alone, no comma", "QzTestClass15ch", Handle(fits), 0},
        {"class alone, comma and nothing", "QzTestClass15ch,", Handle(fits), 0},
        {"class names ignore letter case", "QZTESTCLASS15CH", Handle(fits), 0},
        {"title alone", ",Beta Only Title", Handle(beta), 0},
        {"both", "QzTestAlpha,Alpha One", Handle(alphaOne), 0},
        {"class and title of two different windows", "QzTestBeta,Alpha One", 0, 0},
        {"no such class", "QzTestAbsent", 0, 0},
        {"no such title", ",No window has this title", 0, 0},
        {"class at capacity is refused", "QzTestClass16chr", 0, SETUP_ERROR_FIELD_TOO_LONG},
        {"title at capacity is refused", ",Title of exactly 32 characters..", 0, SETUP_ERROR_FIELD_TOO_LONG},
    };
    for (const LookupCase &c : cases)
        CheckLookup(api, c);

    // The answer is 32 bits wide in both bitnesses; a 64-bit caller widens it by sign extension and
    // must get back the very handle, one that the window manager still knows.
    for (HWND window : {fits, alphaOne, beta}) {
        char title[40];
        GetWindowTextA(window, title, sizeof title);
        HWND widened = (HWND)(INT_PTR)Lookup(api, std::string(",") + title);
        CHECK_EQ((long long)(INT_PTR)window, (long long)(INT_PTR)widened, "[,%s] widened", title);
        CHECK_EQ(1, IsWindow(widened) != 0, "[,%s] widened is a window", title);
    }
    CHECK_EQ(Handle(fits), Lookup(api, std::string(",") + TITLE_31), "title at capacity - 1");

    // Several windows match: the answer is the platform's first.
    const struct {
        const char *text;
        const char *className;
        const char *title;
    } several[] = {
        {"QzTestAlpha", CLASS_ALPHA, NULL},
        {",Shared Title", NULL, "Shared Title"},
        {"QzTestBeta,Shared Title", CLASS_BETA, "Shared Title"},
    };
    for (const auto &c : several) {
        HWND first = FindWindowA(c.className, c.title);
        CHECK_EQ(1, first != NULL, "[%s]: the platform finds one", c.text);
        CHECK_EQ(Handle(first), Lookup(api, c.text), "several match [%s]", c.text);
    }

    // Both fields empty ask for a window whose title is empty, not for any window at all.
    HWND emptyTitled = FindWindowA(NULL, "");
    CHECK_EQ(1, emptyTitled != NULL, "some window has an empty title (ours: %p)", (void *)alphaEmpty);
    CHECK_EQ(0, GetWindowTextLengthA(emptyTitled), "the platform's answer has an empty title");
    CHECK_EQ(1, emptyTitled != FindWindowA(NULL, NULL), "a titled window lies above it");
    CHECK_EQ(Handle(emptyTitled), Lookup(api, ""), "both empty: an empty text");
    CHECK_EQ(Handle(emptyTitled), Lookup(api, ","), "both empty: a lone comma");

    // A destroyed window is no longer found.
    CHECK_EQ(Handle(beta), Lookup(api, ",Beta Only Title"), "before DestroyWindow");
    DestroyWindow(beta);
    PumpMessages();
    CHECK_EQ(0, Lookup(api, ",Beta Only Title"), "after DestroyWindow");

    return CheckSummary("window_lookup_test");
}

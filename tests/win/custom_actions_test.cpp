// qzsetupca.dll's three entries called as Windows Installer calls them, with a real install handle
// from MsiOpenPackageW on the example package, one table of rows in one process: each row sets its
// properties (the rest unset, so that they read as empty), calls the entry and checks its return,
// its answer, its reason and that it logged one line. The windows are this program's own, hidden.
// msi_example_test.sh builds the package and runs this program; the installs themselves it runs
// through msiexec.
//
//   custom_actions_test PACKAGE.msi
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <string>
#include <utility>
#include <vector>

#include "../../msi/custom_action_properties.h"
#include "wine_fixtures.h"

namespace {

typedef UINT(__stdcall *CUSTOM_ACTION_PROC)(MSIHANDLE);

const wchar_t *const EVERY_PROPERTY[] = {
    QZSETUP_PROPERTY_FILE,     QZSETUP_PROPERTY_TEXT,         QZSETUP_PROPERTY_CLASS,
    QZSETUP_PROPERTY_TITLE,    QZSETUP_PROPERTY_TIMEOUT_MS,   QZSETUP_PROPERTY_HAS_TEXT,
    QZSETUP_PROPERTY_WINDOW_OPEN, QZSETUP_PROPERTY_WINDOW_CLOSED, QZSETUP_PROPERTY_REASON};

const wchar_t CLASS_APP[] = L"QzCaTestApp";
const wchar_t TITLE_APP[] = L"Custom actions test";
const wchar_t CLASS_COMMA[] = L"QzCa,Comma";
const wchar_t CLASS_LONG[] = L"WindowsForms10.Window.8.app.0.QzCaTest_r9"; // longer than its field
const wchar_t TITLE_BRACKETS[] = L"[ProductName] window";

// The lines the entries logged (INSTALLMESSAGE_INFO), in order.
std::vector<std::wstring> logged;

int WINAPI CollectInfo(LPVOID, UINT type, LPCWSTR message)
{
    if ((type & 0xFF000000u) == INSTALLMESSAGE_INFO && message != NULL)
        logged.push_back(message);
    return 0; // not handled: Windows Installer goes on as it would without us
}

std::string Utf8(const std::wstring &text)
{
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, NULL, 0, NULL, NULL);
    std::string out(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], bytes, NULL, NULL);
    return out;
}

std::wstring Wide(const std::string &text)
{
    int units = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, NULL, 0);
    std::wstring out(units > 0 ? units - 1 : 0, L'\0');
    if (units > 1)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &out[0], units);
    return out;
}

std::wstring Property(MSIHANDLE install, const wchar_t *name)
{
    DWORD length = 0;
    wchar_t none[1] = {0};
    MsiGetPropertyW(install, name, none, &length);
    std::wstring value(length + 1, L'\0');
    length++;
    MsiGetPropertyW(install, name, &value[0], &length);
    value.resize(length);
    return value;
}

struct ActionCase {
    RowName name;
    const char *entry;
    std::vector<std::pair<const wchar_t *, std::wstring>> inputs;
    const wchar_t *answerProperty;
    const wchar_t *answer;
    DWORD reason;
};

void CheckAction(HMODULE dll, MSIHANDLE install, const ActionCase &c)
{
    for (const wchar_t *name : EVERY_PROPERTY)
        MsiSetPropertyW(install, name, L"");
    for (const auto &input : c.inputs)
        MsiSetPropertyW(install, input.first, input.second.c_str());
    RowReport report;
    CUSTOM_ACTION_PROC entry = (CUSTOM_ACTION_PROC)GetProcAddress(dll, c.entry);
    report.Check("the entry is exported", 1, entry != NULL);
    if (entry != NULL) {
        logged.clear();
        report.Check("the return value", ERROR_SUCCESS, entry(install));
        report.Check("the answer", Utf8(c.answer), Utf8(Property(install, c.answerProperty)));
        report.Check("the reason", std::to_string(c.reason),
                     Utf8(Property(install, QZSETUP_PROPERTY_REASON)));
        report.Check("lines logged", 1, (long long)logged.size());
        if (logged.size() == 1)
            report.Check("the line names the action first", c.entry,
                         Utf8(logged[0].substr(0, logged[0].find(L':'))));
    }
    CheckRow(c.name, report);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        printf("usage: custom_actions_test PACKAGE.msi\n");
        return 2;
    }
    HMODULE dll = LoadLibraryA("qzsetupca.dll");
    CHECK_EQ(1, dll != NULL, "LoadLibraryA(qzsetupca.dll), error %lu", GetLastError());
    MsiSetInternalUI(INSTALLUILEVEL_NONE, NULL);
    MsiSetExternalUIW(CollectInfo, INSTALLLOGMODE_INFO, NULL);
    MSIHANDLE install = 0;
    UINT opened = MsiOpenPackageW(Wide(argv[1]).c_str(), &install);
    CHECK_EQ(ERROR_SUCCESS, opened, "MsiOpenPackageW(%s)", argv[1]);
    if (dll == NULL || opened != ERROR_SUCCESS)
        return CheckSummary("custom_actions_test");

    std::string ansiFolder = MakeTempFolder("qzca");
    std::wstring folder = Wide(ansiFolder);
    std::wstring marked = folder + L"marked.cfg";
    std::wstring plain = folder + L"plain.cfg";
    std::wstring oddFolder = folder + L"Pkg, \U0001F4E6\\";
    std::wstring odd = oddFolder + L"marked.cfg";
    const std::string markedContent("settings\0M i g r a t e d\0", 26);
    CHECK_EQ(1, WriteWholeFile(ansiFolder + "marked.cfg", markedContent), "writing marked.cfg");
    CHECK_EQ(1, WriteWholeFile(ansiFolder + "plain.cfg", std::string("settings\0Migrated\0", 18)),
             "writing plain.cfg");
    CHECK_EQ(1, CreateDirectoryW(oddFolder.c_str(), NULL) != 0, "creating the folder with a comma");
    HANDLE oddFile = CreateFileW(odd.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    CHECK_EQ(1, WriteFile(oddFile, markedContent.data(), (DWORD)markedContent.size(), &written, NULL),
             "writing the file in the folder with a comma");
    CloseHandle(oddFile);

    HWND app = NULL, comma = NULL, longClass = NULL, brackets = NULL;
    {
        // The W calls, so that the classes are held exactly as the rows spell them.
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(NULL);
        HWND *windows[] = {&app, &comma, &longClass, &brackets};
        const wchar_t *classes[] = {CLASS_APP, CLASS_COMMA, CLASS_LONG, CLASS_APP};
        const wchar_t *titles[] = {TITLE_APP, L"comma", L"long class", TITLE_BRACKETS};
        for (int i = 0; i < 4; i++) {
            windowClass.lpszClassName = classes[i];
            RegisterClassW(&windowClass);
            *windows[i] = CreateWindowExW(0, classes[i], titles[i], WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                          100, NULL, NULL, GetModuleHandleW(NULL), NULL);
            CHECK_EQ(1, *windows[i] != NULL, "creating the window %d, error %lu", i, GetLastError());
        }
    }
    const std::wstring longTitle(100000, L'T');
    const std::wstring longText(1000, L'M');

    const wchar_t *const F = QZSETUP_PROPERTY_FILE, *const T = QZSETUP_PROPERTY_TEXT,
                         *const C = QZSETUP_PROPERTY_CLASS, *const W = QZSETUP_PROPERTY_TITLE,
                         *const MS = QZSETUP_PROPERTY_TIMEOUT_MS;
    const wchar_t *const HAS = QZSETUP_PROPERTY_HAS_TEXT, *const OPEN = QZSETUP_PROPERTY_WINDOW_OPEN,
                         *const CLOSED = QZSETUP_PROPERTY_WINDOW_CLOSED;
    const char *const HAS_TEXT = "QzSetupFileHasText", *const FIND = "QzSetupFindWindow",
                      *const WAIT = "QzSetupWaitWindowClosed";
    std::vector<ActionCase> cases = {
        {"the file holds the text spread out", HAS_TEXT, {{F, marked}, {T, L"Migrated"}}, HAS, L"1", 0},
        {"the file holds the text only as it stands", HAS_TEXT, {{F, plain}, {T, L"Migrated"}}, HAS,
         L"0", 0},
        {"no such file", HAS_TEXT, {{F, folder + L"missing.cfg"}, {T, L"Migrated"}}, HAS, L"0",
         ERROR_FILE_NOT_FOUND},
        {"nothing set: the file name reads as empty", HAS_TEXT, {}, HAS, L"0", ERROR_PATH_NOT_FOUND},
        {"a file in a folder with a comma and an emoji", HAS_TEXT, {{F, odd}, {T, L"Migrated"}}, HAS,
         L"1", 0},
        {"a text of 1,000 characters, longer than its field", HAS_TEXT, {{F, marked}, {T, longText}},
         HAS, L"0", SETUP_ERROR_FIELD_TOO_LONG},
        {"a text with a comma", HAS_TEXT, {{F, marked}, {T, L"Migr,ated"}}, HAS, L"0",
         SETUP_ERROR_COMMA_IN_TEXT},
        {"a window of the class is open", FIND, {{C, CLASS_APP}}, OPEN, L"1", 0},
        {"a window of the class and title is open", FIND, {{C, CLASS_APP}, {W, TITLE_APP}}, OPEN,
         L"1", 0},
        {"the class with another title", FIND, {{C, CLASS_APP}, {W, L"Another title"}}, OPEN, L"0", 0},
        {"no window of the class", FIND, {{C, L"QzCaNoSuchClass"}}, OPEN, L"0", 0},
        {"a class with a comma", FIND, {{C, CLASS_COMMA}}, OPEN, L"1", 0},
        {"a class longer than its field", FIND, {{C, CLASS_LONG}}, OPEN, L"1", 0},
        {"a title with brackets, never read as a property", FIND, {{W, TITLE_BRACKETS}}, OPEN, L"1", 0},
        {"a title of 100,000 characters", FIND, {{W, longTitle}}, OPEN, L"0", 0},
        {"no such window, timeout 0", WAIT, {{C, L"QzCaNoSuchClass"}, {MS, L"0"}}, CLOSED, L"1", 0},
        {"no such window, the longest timeout: answers at once", WAIT,
         {{C, L"QzCaNoSuchClass"}, {MS, L"4294967295"}}, CLOSED, L"1", 0},
        {"a window open, timeout 0", WAIT, {{C, CLASS_APP}, {MS, L"0"}}, CLOSED, L"0", 0},
        {"a window open, still open after 300 ms", WAIT, {{C, CLASS_APP}, {MS, L"300"}}, CLOSED, L"0",
         0},
        {"no such window, no limit (-1): answers at once", WAIT,
         {{C, L"QzCaNoSuchClass"}, {MS, L"-1"}}, CLOSED, L"1", 0},
        {"nothing set: no window name, no lookup", FIND, {}, OPEN, L"0", SETUP_ERROR_NO_WINDOW_NAME},
        {"a wait with no window name", WAIT, {{MS, L"0"}}, CLOSED, L"0", SETUP_ERROR_NO_WINDOW_NAME},
        {"nothing set: the timeout is refused first", WAIT, {}, CLOSED, L"0", SETUP_ERROR_BAD_TIMEOUT},
    };
    // No whole number of milliseconds written plainly, nor -1: no lookup, whether a window is open
    // or not, and never a wrap round to a short wait.
    for (const wchar_t *timeout : {L"", L"-2", L"+5", L" 10", L"10 ", L"0010", L"12.5", L"0x10",
                                   L"4294967296", L"99999999999999999999", L"ten"})
        cases.push_back({"the timeout \"" + Utf8(timeout) + "\", no whole number of milliseconds", WAIT,
                         {{C, CLASS_APP}, {MS, timeout}}, CLOSED, L"0", SETUP_ERROR_BAD_TIMEOUT});
    for (const ActionCase &c : cases)
        CheckAction(dll, install, c);

    // The line of the row with brackets, as the log has it: the title as it stands.
    CheckAction(dll, install, {"the log line of a title with brackets", FIND, {{W, TITLE_BRACKETS}},
                               OPEN, L"1", 0});
    std::wstring expected = std::wstring(L"QzSetupFindWindow: ") + OPEN + L"=1 " +
                            QZSETUP_PROPERTY_REASON + L"=0 (" + C + L"=\"\" " + W + L"=\"" +
                            TITLE_BRACKETS + L"\")";
    CHECK_EQ(1, logged.size() == 1 && logged[0] == expected, "the line [%s], expected [%s]",
             logged.empty() ? "" : Utf8(logged[0]).c_str(), Utf8(expected).c_str());

    for (HWND window : {app, comma, longClass, brackets})
        DestroyWindow(window);
    MsiCloseHandle(install);
    DeleteFileW(odd.c_str());
    RemoveDirectoryW(oddFolder.c_str());
    RemoveTempFolder(ansiFolder, {ansiFolder + "marked.cfg", ansiFolder + "plain.cfg"});
    return CheckSummary("custom_actions_test");
}

// The bad input table through the real export of QZSETUP.dll under Wine, on real files and real
// top-level windows. Every argument text lies in read-only pages that end right before a
// PAGE_NOACCESS page, so reading one byte past its NUL, or writing to it, crashes this program.
#include <string>
#include <vector>

#include "bad_input_cases.h"
#include "wine_fixtures.h"

namespace {

using namespace bad_input;

// Text that ends right before a page that may not be touched; the text's own pages are read-only.
struct GuardedText {
    char *base;
    char *guard;
    char *text;
};

GuardedText PlaceBeforeGuard(const std::string &text)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const DWORD page = info.dwPageSize;
    const DWORD textPages = (DWORD)((text.size() + 1 + page - 1) / page);
    GuardedText g;
    g.base = (char *)VirtualAlloc(NULL, (textPages + 1) * page, MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    g.guard = g.base + textPages * page;
    g.text = g.guard - text.size() - 1;
    memcpy(g.text, text.c_str(), text.size() + 1);
    DWORD old;
    VirtualProtect(g.base, textPages * page, PAGE_READONLY, &old);
    VirtualProtect(g.guard, page, PAGE_NOACCESS, &old);
    return g;
}

void Release(const GuardedText &g)
{
    VirtualFree(g.base, 0, MEM_RELEASE);
}

// Creates the table's windows so that the first lies on top, as the table expects.
std::vector<HWND> CreateWindows(const std::vector<WindowSpec> &table)
{
    std::vector<HWND> windows(table.size());
    for (size_t i = table.size(); i-- > 0;)
        windows[i] = CreateTestWindow(table[i].className.c_str(), table[i].title.c_str(), false);
    SetWindowPos(windows[0], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    PumpMessages();
    return windows;
}

void RunRow(QZSETUP_API_PROC api, const Row &row, const std::string &folder,
            const std::vector<int32_t> &handles)
{
    RowReport report;
    const std::string fileName = PathOf(row.file, folder, '\\');
    if (row.file.kind == FileName::OF_LENGTH)
        report.Check("the length of the file name made", row.file.value, (long long)fileName.size());
    const std::string argument = Argument(row, fileName);
    GuardedText guarded = PlaceBeforeGuard(argument);
    int32_t command = row.code;
    SetLastError(0xDEAD);
    int32_t answer = api(0, &command, guarded.text);
    DWORD reason = GetLastError();
    report.Check("the answer", ExpectedAnswer(row, handles), answer);
    report.Check("the command value, which holds the answer", answer, command);
    report.Check("the reason", row.reason, reason);
    report.Check("the argument text", argument, std::string(guarded.text));
    Release(guarded);
    CheckRow(row.name, report);
}

} // namespace

int main()
{
    QZSETUP_API_PROC api = LoadQzSetup();
    if (api == NULL)
        return CheckSummary("bad_input_test");

    const std::string folder = MakeTempFolder("qzsetup-bad-");
    std::vector<std::string> fixtures = {folder + "fixture.bin"};
    for (const std::string &name : LongFixtureNames(folder))
        fixtures.push_back(folder + name);
    for (const std::string &name : HighFileNames())
        fixtures.push_back(folder + name);
    for (const std::string &path : fixtures)
        CHECK_EQ(1, WriteWholeFile(path, FixtureContent()), "writing the fixture %s (error %lu)",
                 path.c_str(), GetLastError());

    const std::vector<HWND> windows = CreateWindows(Windows());
    std::vector<int32_t> handles;
    for (HWND window : windows)
        handles.push_back((int32_t)(INT_PTR)window);
    for (const Row &row : Rows())
        RunRow(api, row, folder, handles);

    // A code without a command is handed a text in an inaccessible page: reading it would crash.
    for (int32_t code : CodesWithoutCommand()) {
        GuardedText guarded = PlaceBeforeGuard("");
        int32_t command = code;
        SetLastError(0);
        CHECK_EQ(SETUP_RESULT_NO_COMMAND, api(0, &command, guarded.guard), "code %ld", (long)code);
        CHECK_EQ(SETUP_ERROR_NO_COMMAND, GetLastError(), "code %ld: the reason", (long)code);
        CHECK_EQ(SETUP_RESULT_NO_COMMAND, command, "code %ld: command value", (long)code);
        Release(guarded);
    }

    for (HWND window : windows)
        DestroyWindow(window);
    RemoveTempFolder(folder, fixtures);
    return CheckSummary("bad_input_test");
}

// qzcall: try a query of QZSETUP.dll on a machine before scripting it in an installer.
//
//   qzcall [--dll PATH] CODE TEXT                  the DLL's own command text, as the DLL sees it
//   qzcall [--dll PATH] has-text FILE TEXT         the three questions, as the include files ask
//   qzcall [--dll PATH] find-window CLASS TITLE    them: any name, through qzsetup_wide.h
//   qzcall [--dll PATH] wait-closed CLASS TITLE MS
//
// Loads QZSETUP.dll from qzcall's own folder (or PATH), asks, and prints the answer with its
// meaning, then the reason left as the thread's last error: the library's own by its name and
// meaning, from qzsetup.h ("reason 12, SETUP_ERROR_WRONG_GATE: ..."), the system's with the
// system's text for it ("reason 2: File not found."). The three questions then say which route
// answered: the DLL with the name as given, with its short (8.3) form, or FindWindowW.
//
// The arguments are read as UTF-16 (wmain, -municode), so that no name passes through the system's
// best fit on its way in. The raw form sends TEXT only when the ANSI code page spells it exactly,
// and shows the fields the DLL cuts it into when it holds more commas than the command has fields.
// Names are written as UTF-16 to a console, in UTF-8 to a pipe or a file.
//
// Exit status: 0 found, window open, or closed within MS; 1 searched and not there, no window, or
// still open; 2 usage; 3 the DLL cannot be loaded or lacks the export; 4 no such command; 5 not
// looked up (a refusal of the library's or of the helpers'); 6 no such file (reason 2, the fresh
// install); 7 could not check (any other reason of the system's: 3, 5, 32, ...).
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "../queries/file_search.h"
#include "../queries/window_lookup.h"
#include "qzsetup.h"
#include "qzsetup_reasons.h"
#include "qzsetup_wide.h"

namespace {

const int EXIT_FOUND = 0;
const int EXIT_NOT_FOUND = 1;
const int EXIT_USAGE = 2;
const int EXIT_NO_DLL = 3;
const int EXIT_NO_COMMAND = 4;
const int EXIT_NOT_LOOKED_UP = 5;
const int EXIT_NO_FILE = 6;
const int EXIT_NOT_CHECKED = 7;

// The longest command line Windows passes, in UTF-16 units, terminator included.
const int ARGUMENT_UNITS = 32768;

// Every reason of qzsetup.h with its name and meaning.
struct Reason {
    DWORD code;
    const char *name;
    bool fromDll;
    const char *meaning;
};
#define QZCALL_REASON(name, system, fromDll, meaning) {name, #name, fromDll != 0, meaning},
const Reason REASONS[] = {QZSETUP_REASONS(QZCALL_REASON)};
#undef QZCALL_REASON

// One of the library's own reasons, or null. The helpers' own count only where qzcall asked
// through them (or refused itself): from the DLL, their codes are the system's.
const Reason *OwnReason(DWORD code, bool helpers)
{
    for (const Reason &reason : REASONS)
        if ((reason.fromDll || helpers) && reason.code == code)
            return &reason;
    return nullptr;
}

// The fields of each command as the DLL cuts its text, named in order; their count is the
// command's own.
const char *const FIND_TEXT_FIELDS[] = {"file name", "gate phrase", "text"};
const char *const FIND_WINDOW_FIELDS[] = {"class", "title"};
static_assert(sizeof FIND_TEXT_FIELDS / sizeof *FIND_TEXT_FIELDS == FIND_TEXT_FIELD_COUNT,
              "a name for each field of command 1000");
static_assert(sizeof FIND_WINDOW_FIELDS / sizeof *FIND_WINDOW_FIELDS == FIND_WINDOW_FIELD_COUNT,
              "a name for each field of command 1002");
struct CommandFields {
    int32_t code;
    int count;
    const char *const *names;
};
const CommandFields COMMAND_FIELDS[] = {
    {SETUP_CMD_FIND_TEXT, FIND_TEXT_FIELD_COUNT, FIND_TEXT_FIELDS},
    {SETUP_CMD_FIND_WINDOW, FIND_WINDOW_FIELD_COUNT, FIND_WINDOW_FIELDS},
};

int Usage()
{
    fprintf(stderr, "usage: qzcall [--dll PATH] CODE TEXT | has-text FILE TEXT | find-window CLASS "
                    "TITLE | wait-closed CLASS TITLE MS   (CODE TEXT: 1000 \"file,gate phrase,"
                    "text\"; 1002 \"class,title\")\n");
    return EXIT_USAGE;
}

bool ParseCode(const wchar_t *text, int32_t *code)
{
    wchar_t *end = NULL;
    errno = 0;
    long long value = wcstoll(text, &end, 10);
    if (end == text || *end != 0 || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return false;
    *code = (int32_t)value;
    return true;
}

// A whole number of milliseconds that a DWORD holds, in decimal digits alone: no sign, no space,
// no unit, and nothing that wraps. The largest, 4294967295, is INFINITE to the helpers: no limit;
// -1 means it too, as it does to the NSIS macros and Inno Setup's functions.
bool ParseMilliseconds(const wchar_t *text, DWORD *ms)
{
    uint64_t value = 0;
    if (wcscmp(text, L"-1") == 0) {
        *ms = INFINITE;
        return true;
    }
    if (text[0] == 0)
        return false;
    for (int i = 0; text[i] != 0; i++) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (uint64_t)(text[i] - '0');
        if (value > 0xFFFFFFFFu)
            return false;
    }
    *ms = (DWORD)value;
    return true;
}

// UTF-16 text as itself to a console, in UTF-8 where a script reads it; length -1: up to its NUL.
void PutWide(FILE *stream, const wchar_t *text, int length)
{
    static char utf8[3 * ARGUMENT_UNITS];
    HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode;
    DWORD written;
    if (length < 0)
        length = (int)wcslen(text);
    if (GetConsoleMode(handle, &mode)) {
        fflush(stream);
        WriteConsoleW(handle, text, (DWORD)length, &written, NULL);
        return;
    }
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, sizeof utf8, NULL, NULL);
    fwrite(utf8, 1, (size_t)bytes, stream);
}

// ANSI text, in the code page the DLL reads it in, written as PutWide writes.
void PutAnsi(FILE *stream, const char *text, int length)
{
    static wchar_t wide[ARGUMENT_UNITS];
    if (length < 0)
        length = (int)strlen(text);
    int units = MultiByteToWideChar(CP_ACP, 0, text, length, wide, ARGUMENT_UNITS);
    PutWide(stream, wide, units);
}

// The library's own reason by its name and meaning; any reason with the system's one-line text for
// it, in the user's language, or the number alone when it has none.
void ReportReason(DWORD reason, bool helpers)
{
    wchar_t text[256];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                                  reason, 0, text, sizeof text / sizeof *text, NULL);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == ' '))
        length--;
    const Reason *own = OwnReason(reason, helpers);
    printf("reason %lu", (unsigned long)reason);
    if (own != nullptr)
        printf(", %s: %s", own->name, own->meaning);
    if (length > 0) {
        printf(own != nullptr ? " (" : ": ");
        PutWide(stdout, text, (int)length);
        printf(own != nullptr ? ")" : "");
    }
    printf("\n");
}

// An answer of 0 (or no window) by its reason, with the line that says it: searched and not
// there, a refusal (not looked up), no such file, or a system's reason that left it unchecked.
int ReportAbsent(DWORD reason, bool helpers, const char *absent)
{
    if (reason == ERROR_SUCCESS) {
        printf("0: %s\n", absent);
        return EXIT_NOT_FOUND;
    }
    if (OwnReason(reason, helpers) != nullptr) {
        printf("0: not looked up\n");
        return EXIT_NOT_LOOKED_UP;
    }
    if (reason == ERROR_FILE_NOT_FOUND) {
        printf("0: no such file\n");
        return EXIT_NO_FILE;
    }
    printf("0: could not check\n");
    return EXIT_NOT_CHECKED;
}

int ReportWindow(HWND window, DWORD reason, bool helpers)
{
    if (window == NULL)
        return ReportAbsent(reason, helpers, "no window");
    printf("%ld: window 0x%08lX\n", (long)(int32_t)(INT_PTR)window,
           (unsigned long)(UINT_PTR)window);
    return EXIT_FOUND;
}

// Why a string cannot go to the DLL as it stands, after "the NAME": form as QzSetupAnsiForm_ of
// qzsetup_wide.h gives it for a field of size bytes.
void SayWhy(const char *name, int form, int size)
{
    if (form == QZSETUP_FORM_NO_ANSI_)
        printf("the %s has no exact form in ANSI code page %u", name, GetACP());
    else if (form == QZSETUP_FORM_COMMA_)
        printf("the %s holds a comma, at which the DLL would cut it", name);
    else if (form == QZSETUP_FORM_TOO_LONG_)
        printf("the %s is longer than its field's %d bytes", name, size - 1);
    else
        printf("the %s could not be converted", name);
}

// How a string of the three questions goes to the DLL, as qzsetup_wide.h decides it.
int FormOf(const wchar_t *text, int size)
{
    static char ansi[QZSETUP_FILE_NAME_SIZE];
    DWORD error;
    static_assert(QZSETUP_FILE_NAME_SIZE >= QZSETUP_TEXT_SIZE &&
                      QZSETUP_FILE_NAME_SIZE >= QZSETUP_CLASS_SIZE &&
                      QZSETUP_FILE_NAME_SIZE >= QZSETUP_TITLE_SIZE,
                  "the file name field is the largest");
    return QzSetupAnsiForm_(text, ansi, size, &error);
}

// The fields the DLL cuts text into, when it holds more commas than the command has fields: the
// last field ends at the next comma, and the rest is never read.
void ReportFields(int32_t code, const char *text)
{
    const CommandFields *command = nullptr;
    for (const CommandFields &fields : COMMAND_FIELDS)
        if (fields.code == code)
            command = &fields;
    int commas = 0;
    for (int i = 0; text[i] != 0; i++)
        commas += text[i] == ',';
    if (command == nullptr || commas < command->count)
        return;
    printf("the DLL cut the text at its %d commas: command %ld reads %d fields and ignores the "
           "rest\n",
           commas, (long)code, command->count);
    for (int field = 0; field <= command->count; field++) {
        int length = 0;
        while (text[length] != 0 && (text[length] != ',' || field == command->count))
            length++;
        printf("  %-12s \"", field < command->count ? command->names[field] : "ignored");
        PutAnsi(stdout, text, length);
        printf("\"\n");
        text += length + (text[length] == ',');
    }
}

// The raw form: TEXT goes to the DLL in ANSI only when it comes back as the same UTF-16 units,
// compared unit by unit; the system's best fit would send another text without a sign.
int AskRaw(QZSETUP_API_PROC api, int32_t code, const wchar_t *text)
{
    // Room for the longest argument in a double-byte code page.
    static char ansi[2 * ARGUMENT_UNITS];
    DWORD reason;
    int form = QzSetupAnsiForm_(text, ansi, sizeof ansi, &reason);
    // A comma is no fault here, but it leaves the ANSI form unwritten; it is exact all the same.
    if (form == QZSETUP_FORM_COMMA_)
        WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, NULL, NULL);
    else if (form != QZSETUP_FORM_EXACT_) {
        if (form != QZSETUP_FORM_FAILED_)
            reason = SETUP_ERROR_NO_ANSI_NAME;
        int status = ReportAbsent(reason, true, "");
        ReportReason(reason, true);
        printf("route: none, as ");
        SayWhy("command text", form, sizeof ansi);
        printf(" (has-text, find-window and wait-closed take any name)\n");
        return status;
    }
    int32_t command = code;
    int32_t answer = api(0, &command, ansi);
    // Taken at once: printing may change the thread's last error.
    reason = GetLastError();
    int status;
    if (answer == SETUP_RESULT_NO_COMMAND) {
        printf("%ld: no such command\n", (long)answer);
        status = EXIT_NO_COMMAND;
    } else if (code == SETUP_CMD_FIND_WINDOW) {
        status = ReportWindow((HWND)(INT_PTR)answer, reason, false);
    } else if (answer == 1 && code == SETUP_CMD_FIND_TEXT) {
        printf("1: found\n");
        status = EXIT_FOUND;
    } else if (answer == 0) {
        status = ReportAbsent(reason, false, "not found");
    } else {
        printf("%ld\n", (long)answer);
        status = EXIT_FOUND;
    }
    ReportReason(reason, false);
    ReportFields(code, ansi);
    return status;
}

int AskHasText(QZSETUP_API_PROC api, const wchar_t *file, const wchar_t *text)
{
    char shortName[QZSETUP_FILE_NAME_SIZE];
    int nameForm = FormOf(file, QZSETUP_FILE_NAME_SIZE);
    int textForm = FormOf(text, QZSETUP_TEXT_SIZE);
    // The conversion the helper makes, made once more to tell the route.
    DWORD nameReason = nameForm == QZSETUP_FORM_EXACT_ ? ERROR_SUCCESS
                                                       : QzSetupAnsiFileName(file, shortName);
    int32_t found = QzSetupFileHasTextW(api, file, text);
    DWORD reason = GetLastError();
    int status = EXIT_FOUND;
    if (found == 1)
        printf("1: found\n");
    else
        status = ReportAbsent(reason, true, "not found");
    ReportReason(reason, true);
    if (nameForm == QZSETUP_FORM_EXACT_) {
        printf("route: the DLL, with the file name as given");
    } else if (nameReason == ERROR_SUCCESS) {
        printf("route: the DLL, with the file name's short (8.3) form ");
        PutAnsi(stdout, shortName, -1);
        printf(", as ");
        SayWhy("name", nameForm, QZSETUP_FILE_NAME_SIZE);
    } else if (OwnReason(nameReason, true) != nullptr) {
        printf("route: none, as ");
        SayWhy("file name", nameForm, QZSETUP_FILE_NAME_SIZE);
        printf(" and no short (8.3) form of it goes to the DLL as it stands\n");
        return status;
    } else {
        printf("route: none, as the file cannot be opened by its name\n");
        return status;
    }
    if (textForm != QZSETUP_FORM_EXACT_) {
        printf("; without the text, as ");
        SayWhy("text", textForm, QZSETUP_TEXT_SIZE);
        printf(": the DLL opens the file and does not search it");
    }
    printf("\n");
    return status;
}

void ReportWindowRoute(const wchar_t *className, const wchar_t *title)
{
    int classForm = FormOf(className, QZSETUP_CLASS_SIZE);
    int titleForm = FormOf(title, QZSETUP_TITLE_SIZE);
    if (classForm == QZSETUP_FORM_EXACT_ && titleForm == QZSETUP_FORM_EXACT_) {
        printf("route: the DLL, with the class and the title as given\n");
        return;
    }
    printf("route: FindWindowW, as ");
    if (classForm != QZSETUP_FORM_EXACT_)
        SayWhy("class", classForm, QZSETUP_CLASS_SIZE);
    if (classForm != QZSETUP_FORM_EXACT_ && titleForm != QZSETUP_FORM_EXACT_)
        printf(" and ");
    if (titleForm != QZSETUP_FORM_EXACT_)
        SayWhy("title", titleForm, QZSETUP_TITLE_SIZE);
    printf("\n");
}

int AskFindWindow(QZSETUP_API_PROC api, const wchar_t *className, const wchar_t *title)
{
    HWND window = QzSetupFindWindowW(api, className, title);
    DWORD reason = GetLastError();
    int status = ReportWindow(window, reason, true);
    ReportReason(reason, true);
    ReportWindowRoute(className, title);
    return status;
}

int AskWaitClosed(QZSETUP_API_PROC api, const wchar_t *className, const wchar_t *title, DWORD ms)
{
    int closed = QzSetupWaitWindowClosedW(api, className, title, ms);
    DWORD reason = GetLastError();
    int status = EXIT_FOUND;
    if (closed) {
        printf("1: closed\n");
    } else if (reason == ERROR_SUCCESS) {
        printf("0: still open after %lu ms\n", (unsigned long)ms);
        status = EXIT_NOT_FOUND;
    } else {
        status = ReportAbsent(reason, true, "");
    }
    ReportReason(reason, true);
    ReportWindowRoute(className, title);
    return status;
}

// The DLL at path, or beside qzcall.exe, so that the probe never picks up another copy on the
// search path; null, having said why, when it cannot be loaded. Wide calls: a folder that the
// ANSI code page cannot spell is as good as any.
QZSETUP_API_PROC LoadApi(const wchar_t *path)
{
    static wchar_t beside[ARGUMENT_UNITS];
    static const wchar_t dllName[] = L"QZSETUP.dll";
    if (path == NULL) {
        DWORD length = GetModuleFileNameW(NULL, beside, ARGUMENT_UNITS);
        wchar_t *slash = wcsrchr(beside, '\\');
        wchar_t *name = slash != NULL ? slash + 1 : beside;
        // A path cut short could name another file: one that does not fit is not loaded at all.
        if (length == 0 || length >= (DWORD)ARGUMENT_UNITS ||
            beside + ARGUMENT_UNITS - name < (ptrdiff_t)(sizeof dllName / sizeof *dllName)) {
            fprintf(stderr, "qzcall: cannot find its own folder (error %lu)\n", GetLastError());
            return nullptr;
        }
        memcpy(name, dllName, sizeof dllName);
        path = beside;
    }
    HMODULE module = LoadLibraryW(path);
    if (module == NULL) {
        DWORD error = GetLastError();
        fprintf(stderr, "qzcall: cannot load ");
        PutWide(stderr, path, -1);
        fprintf(stderr, " (error %lu)\n", (unsigned long)error);
        return nullptr;
    }
    QZSETUP_API_PROC api = (QZSETUP_API_PROC)GetProcAddress(module, "qzSetupAPI");
    if (api == NULL) {
        fprintf(stderr, "qzcall: ");
        PutWide(stderr, path, -1);
        fprintf(stderr, " does not export qzSetupAPI\n");
    }
    return api;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const wchar_t *dllPath = NULL;
    int next = 1;
    if (argc > 1 && wcscmp(argv[1], L"--dll") == 0) {
        if (argc < 3)
            return Usage();
        dllPath = argv[2];
        next = 3;
    }
    if (argc <= next)
        return Usage();
    const wchar_t *verb = argv[next];
    wchar_t **args = argv + next + 1;
    int given = argc - next - 1;
    bool hasText = wcscmp(verb, L"has-text") == 0;
    bool findWindow = wcscmp(verb, L"find-window") == 0;
    bool waitClosed = wcscmp(verb, L"wait-closed") == 0;
    int32_t code = 0;
    DWORD ms = 0;
    bool raw = !hasText && !findWindow && !waitClosed;
    if (given != (raw ? 1 : waitClosed ? 3 : 2) || (raw && !ParseCode(verb, &code)))
        return Usage();
    if (waitClosed && !ParseMilliseconds(args[2], &ms)) {
        fprintf(stderr, "qzcall: wait-closed takes MS as a whole number of milliseconds from 0 to "
                        "4294967295 (no limit), or -1 (no limit), not ");
        PutWide(stderr, args[2], -1);
        fprintf(stderr, "\n");
        return EXIT_USAGE;
    }
    // Both empty would ask for a window whose title is empty, which is no application's window:
    // the raw form, 1002 ",", still asks it.
    if ((findWindow || waitClosed) && args[0][0] == 0 && args[1][0] == 0) {
        fprintf(stderr, "qzcall: %ls needs a class or a title; both empty name no application's "
                        "window (1002 \",\" asks the DLL for one whose title is empty)\n",
                verb);
        return EXIT_USAGE;
    }

    QZSETUP_API_PROC api = LoadApi(dllPath);
    if (api == NULL)
        return EXIT_NO_DLL;
    if (hasText)
        return AskHasText(api, args[0], args[1]);
    if (findWindow)
        return AskFindWindow(api, args[0], args[1]);
    if (waitClosed)
        return AskWaitClosed(api, args[0], args[1], ms);
    return AskRaw(api, code, args[0]);
}

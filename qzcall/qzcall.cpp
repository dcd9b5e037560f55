// qzcall: try one query of QZSETUP.dll on a machine before scripting it in an installer.
//
//   qzcall [--dll PATH] CODE TEXT
//
// Loads QZSETUP.dll from qzcall's own folder (or PATH), calls qzSetupAPI with CODE and TEXT, and
// prints the answer with its meaning, then the reason the DLL left as the thread's last error: the
// library's own by its name and meaning, from qzsetup.h ("reason 12, SETUP_ERROR_WRONG_GATE: ..."),
// the system's with the system's text for it ("reason 2: File not found."). An answer 0 with one
// of the library's own reasons is "not looked up": the DLL refused, and neither "not found" nor
// "no window" is known. Exit status: 0 found / window exists, 1 not found / no window, 2 usage,
// 3 the DLL cannot be loaded or lacks the export, 4 no such command, 5 not looked up.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "qzsetup.h"
#include "qzsetup_reasons.h"

namespace {

const int EXIT_FOUND = 0;
const int EXIT_NOT_FOUND = 1;
const int EXIT_USAGE = 2;
const int EXIT_NO_DLL = 3;
const int EXIT_NO_COMMAND = 4;
const int EXIT_NOT_LOOKED_UP = 5;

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

// One of the reasons the DLL itself gives, or null. The include files' own are left out: from the
// DLL, their codes are the system's.
const Reason *LibraryReason(DWORD code)
{
    for (const Reason &reason : REASONS)
        if (reason.fromDll && reason.code == code)
            return &reason;
    return nullptr;
}

int Usage()
{
    fprintf(stderr, "usage: qzcall [--dll PATH] CODE TEXT   (1000 \"file,gate phrase,text\"; "
                    "1002 \"class,title\")\n");
    return EXIT_USAGE;
}

bool ParseCode(const char *text, int32_t *code)
{
    char *end = NULL;
    errno = 0;
    long long value = strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return false;
    *code = (int32_t)value;
    return true;
}

// QZSETUP.dll beside qzcall.exe, so that the probe never picks up another copy on the search path.
// False when that path does not fit: a bare name would let the search path choose.
bool DefaultDllPath(char *path, DWORD size)
{
    DWORD length = GetModuleFileNameA(NULL, path, size);
    if (length == 0 || length >= size)
        return false;
    char *slash = strrchr(path, '\\');
    char *name = slash != NULL ? slash + 1 : path;
    DWORD room = size - (DWORD)(name - path);
    return (DWORD)snprintf(name, room, "QZSETUP.dll") < room;
}

int Report(int32_t code, int32_t answer, DWORD reason)
{
    if (answer == SETUP_RESULT_NO_COMMAND) {
        printf("%ld: no such command\n", (long)answer);
        return EXIT_NO_COMMAND;
    }
    if (answer == 0 && LibraryReason(reason) != nullptr) {
        printf("0: not looked up\n");
        return EXIT_NOT_LOOKED_UP;
    }
    if (code == SETUP_CMD_FIND_TEXT) {
        printf("%ld: %s\n", (long)answer, answer == 1 ? "found" : "not found");
        return answer == 1 ? EXIT_FOUND : EXIT_NOT_FOUND;
    }
    if (code == SETUP_CMD_FIND_WINDOW) {
        if (answer == 0) {
            printf("0: no window\n");
            return EXIT_NOT_FOUND;
        }
        printf("%ld: window 0x%08lX\n", (long)answer, (unsigned long)(uint32_t)answer);
        return EXIT_FOUND;
    }
    printf("%ld\n", (long)answer);
    return answer != 0 ? EXIT_FOUND : EXIT_NOT_FOUND;
}

// The library's own reason by its name and meaning; any reason with the system's one-line text for
// it, or the number alone when it has none.
void ReportReason(DWORD reason)
{
    char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                                  reason, 0, text, sizeof text, NULL);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == ' '))
        length--;
    const Reason *own = LibraryReason(reason);
    if (own != nullptr && length > 0)
        printf("reason %lu, %s: %s (%.*s)\n", (unsigned long)reason, own->name, own->meaning,
               (int)length, text);
    else if (own != nullptr)
        printf("reason %lu, %s: %s\n", (unsigned long)reason, own->name, own->meaning);
    else if (length == 0)
        printf("reason %lu\n", (unsigned long)reason);
    else
        printf("reason %lu: %.*s\n", (unsigned long)reason, (int)length, text);
}

} // namespace

int main(int argc, char **argv)
{
    char dllPath[MAX_PATH];
    const char *requested = NULL;
    int next = 1;
    if (argc > 1 && strcmp(argv[1], "--dll") == 0) {
        if (argc < 3)
            return Usage();
        requested = argv[2];
        next = 3;
    }
    int32_t code = 0;
    if (argc != next + 2 || !ParseCode(argv[next], &code))
        return Usage();

    // A path cut short could name another file, so one that does not fit is not loaded at all.
    bool fits = requested != NULL
                    ? (size_t)snprintf(dllPath, sizeof dllPath, "%s", requested) < sizeof dllPath
                    : DefaultDllPath(dllPath, sizeof dllPath);
    if (!fits) {
        fprintf(stderr, "qzcall: cannot load QZSETUP.dll: its path is longer than %d bytes\n",
                MAX_PATH - 1);
        return EXIT_NO_DLL;
    }

    HMODULE module = LoadLibraryA(dllPath);
    if (module == NULL) {
        fprintf(stderr, "qzcall: cannot load %s (error %lu)\n", dllPath, GetLastError());
        return EXIT_NO_DLL;
    }
    QZSETUP_API_PROC api = (QZSETUP_API_PROC)GetProcAddress(module, "qzSetupAPI");
    if (api == NULL) {
        fprintf(stderr, "qzcall: %s does not export qzSetupAPI\n", dllPath);
        return EXIT_NO_DLL;
    }
    int32_t command = code;
    int32_t answer = api(0, &command, argv[next + 1]);
    // Taken at once: printing may change the thread's last error.
    DWORD reason = GetLastError();
    int status = Report(code, answer, reason);
    ReportReason(reason);
    return status;
}

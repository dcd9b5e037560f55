// Keeps one top-level window of a given class and title open for the scripts that test the kit's
// hosts (qzcall, the NSIS installers, the C examples), which need a real window to look up.
//
//   window_holder CLASS TITLE READY_FILE STOP_FILE [HELD_FILE]
//   window_holder --list LIST_FILE READY_FILE STOP_FILE
//
// Writes the window's handle in hex to READY_FILE once the window exists, and closes when STOP_FILE
// appears, or after two minutes so that a failed script never leaves it running. With HELD_FILE it
// also holds that file open for writing all the while, made if need be, as an application holds
// its own: opening it with shared reading alone then fails with a sharing violation (32). With
// --list it holds a window for each "class<TAB>title" line of LIST_FILE (UTF-8), and READY_FILE
// says how many it opened: two classes that the system takes for one make one class with two
// windows.
//
// Its arguments are read as UTF-16 (wmain) and the window made with the W calls, so that a class or
// title the ANSI code page cannot spell (Cyrillic under 1252, an emoji under any) is held exactly.
#include <stdio.h>
#include <string.h>
#include <windows.h>

namespace {

const UINT_PTR POLL_TIMER = 1;
const UINT POLL_MS = 100;
const DWORD LIFETIME_MS = 120000;

const wchar_t *stopFile;
DWORD startTick;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == POLL_TIMER) {
        if (GetFileAttributesW(stopFile) != INVALID_FILE_ATTRIBUTES ||
            GetTickCount() - startTick > LIFETIME_MS)
            DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Written under another name and renamed, so that a script polling READY_FILE never reads half of it.
bool WriteReady(const wchar_t *path, const char *line)
{
    wchar_t temporary[MAX_PATH];
    if (_snwprintf(temporary, MAX_PATH, L"%ls.part", path) < 0)
        return false;
    temporary[MAX_PATH - 1] = 0;
    FILE *file = _wfopen(temporary, L"w");
    if (file == NULL)
        return false;
    fprintf(file, "%s\n", line);
    fclose(file);
    return MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING) != 0;
}

// A window of that class and title; the class is registered first unless the system already has
// one it takes for the same.
HWND OpenWindow(const wchar_t *className, const wchar_t *title)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.lpszClassName = className;
    if (RegisterClassW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        fprintf(stderr, "window_holder: RegisterClassW(%ls) failed, error %lu\n", className,
                GetLastError());
        return NULL;
    }
    return CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL,
                           GetModuleHandleW(NULL), NULL);
}

// The windows of a list file, and one that closes them all: the number opened, or -1.
int OpenListed(const wchar_t *listFile, HWND *watcher)
{
    static char bytes[1 << 16];
    static wchar_t text[1 << 16];
    FILE *file = _wfopen(listFile, L"rb");
    if (file == NULL)
        return -1;
    size_t size = fread(bytes, 1, sizeof bytes - 1, file);
    fclose(file);
    int units = MultiByteToWideChar(CP_UTF8, 0, bytes, (int)size, text,
                                    (int)(sizeof text / sizeof *text) - 1);
    text[units] = 0;
    int opened = 0;
    for (wchar_t *line = text; *line != 0;) {
        wchar_t *end = wcschr(line, L'\n');
        wchar_t *next = end != NULL ? end + 1 : line + wcslen(line);
        if (end != NULL)
            *end = 0;
        wchar_t *tab = wcschr(line, L'\t');
        if (tab != NULL) {
            *tab = 0;
            if (OpenWindow(line, tab + 1) != NULL)
                opened++;
        }
        line = next;
    }
    *watcher = OpenWindow(L"QzWindowHolderWatcher", L"QzWindowHolderWatcher");
    return *watcher != NULL ? opened : -1;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 5 && argc != 6) {
        fprintf(stderr, "usage: window_holder CLASS TITLE READY_FILE STOP_FILE [HELD_FILE]\n"
                        "       window_holder --list LIST_FILE READY_FILE STOP_FILE\n");
        return 2;
    }
    // Open before the window is ready, so that a script that sees the window sees the file held.
    if (argc == 6 && CreateFileW(argv[5], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                 OPEN_ALWAYS, 0, NULL) == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "window_holder: cannot hold %ls open, error %lu\n", argv[5], GetLastError());
        return 1;
    }
    stopFile = argv[4];
    startTick = GetTickCount();

    HWND window = NULL;
    int opened = 1;
    if (wcscmp(argv[1], L"--list") == 0)
        opened = OpenListed(argv[2], &window);
    else
        window = OpenWindow(argv[1], argv[2]);
    char ready[32];
    if (wcscmp(argv[1], L"--list") == 0)
        snprintf(ready, sizeof ready, "%d", opened);
    else
        snprintf(ready, sizeof ready, "0x%08lX", (unsigned long)(UINT_PTR)window);
    if (window == NULL || opened < 0 || SetTimer(window, POLL_TIMER, POLL_MS, NULL) == 0 ||
        !WriteReady(argv[3], ready)) {
        fprintf(stderr, "window_holder: cannot open the window, error %lu\n", GetLastError());
        return 1;
    }
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

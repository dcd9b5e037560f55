// Keeps one top-level window of a given class and title open for the scripts that test the kit's
// hosts (qzcall, the NSIS installers, the C examples), which need a real window to look up.
//
//   window_holder CLASS TITLE READY_FILE STOP_FILE
//
// Writes the window's handle in hex to READY_FILE once the window exists, and closes when STOP_FILE
// appears, or after two minutes so that a failed script never leaves it running.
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
bool WriteReady(const wchar_t *path, HWND window)
{
    wchar_t temporary[MAX_PATH];
    if (_snwprintf(temporary, MAX_PATH, L"%ls.part", path) < 0)
        return false;
    temporary[MAX_PATH - 1] = 0;
    FILE *file = _wfopen(temporary, L"w");
    if (file == NULL)
        return false;
    fprintf(file, "0x%08lX\n", (unsigned long)(UINT_PTR)window);
    fclose(file);
    return MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING) != 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: window_holder CLASS TITLE READY_FILE STOP_FILE\n");
        return 2;
    }
    stopFile = argv[4];
    startTick = GetTickCount();

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.lpszClassName = argv[1];
    if (RegisterClassW(&windowClass) == 0) {
        fprintf(stderr, "window_holder: RegisterClassW(%ls) failed, error %lu\n", argv[1],
                GetLastError());
        return 1;
    }
    HWND window = CreateWindowExW(0, argv[1], argv[2], WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL,
                                  NULL, GetModuleHandleW(NULL), NULL);
    if (window == NULL || SetTimer(window, POLL_TIMER, POLL_MS, NULL) == 0 ||
        !WriteReady(argv[3], window)) {
        fprintf(stderr, "window_holder: cannot open the window, error %lu\n", GetLastError());
        return 1;
    }
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

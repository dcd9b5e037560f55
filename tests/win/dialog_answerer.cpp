// Answers a message box for the scripts that test the kit's ask-to-close flow, as a user would: it
// waits for a dialog (class #32770) with the given caption, then presses one of its buttons.
//
//   dialog_answerer CAPTION BUTTON [STOP_FILE CLASS]
//
// BUTTON is the button's command id (4 Retry, 2 Cancel). With STOP_FILE and CLASS it first makes
// STOP_FILE, which closes the window of CLASS that window_holder holds, and waits for that window to
// be gone, as a user closes the application before pressing Retry. Gives up after two minutes:
// exit status 1, having pressed nothing.
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

namespace {

const DWORD LIFETIME_MS = 120000;
const DWORD POLL_MS = 100;

// Polls until find() gives a window (or none, when gone is set), or the lifetime is over.
template <typename Find> HWND Await(Find find, bool gone, DWORD start)
{
    for (;;) {
        HWND window = find();
        if ((window != NULL) != gone)
            return gone ? (HWND)1 : window;
        if (GetTickCount() - start > LIFETIME_MS)
            return NULL;
        Sleep(POLL_MS);
    }
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3 && argc != 5) {
        fprintf(stderr, "usage: dialog_answerer CAPTION BUTTON [STOP_FILE CLASS]\n");
        return 2;
    }
    DWORD start = GetTickCount();
    const wchar_t *caption = argv[1];
    HWND dialog = Await([caption] { return FindWindowW(L"#32770", caption); }, false, start);
    if (dialog == NULL) {
        fprintf(stderr, "dialog_answerer: no dialog %ls\n", caption);
        return 1;
    }
    if (argc == 5) {
        HANDLE stop = CreateFileW(argv[3], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (stop != INVALID_HANDLE_VALUE)
            CloseHandle(stop);
        const wchar_t *className = argv[4];
        if (Await([className] { return FindWindowW(className, NULL); }, true, start) == NULL) {
            fprintf(stderr, "dialog_answerer: the window of class %ls stays open\n", className);
            return 1;
        }
    }
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(_wtoi(argv[2]), BN_CLICKED), 0);
    return 0;
}

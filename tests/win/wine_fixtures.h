// Fixtures the Win32 test programs share: a private temporary folder, files written whole, and real
// top-level windows of classes registered on first use.
#ifndef QZSETUP_WINE_FIXTURES_H
#define QZSETUP_WINE_FIXTURES_H

#include <string>
#include <vector>

#include "wine_check.h"

// A new folder under the temporary folder, named for the program and the process; ends with '\'.
static std::string MakeTempFolder(const char *prefix)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + prefix + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

// Deletes the files, each of which must go at once (the library closed it), then the folder.
static void RemoveTempFolder(const std::string &folder, const std::vector<std::string> &files)
{
    for (const std::string &path : files)
        CHECK_EQ(1, DeleteFileA(path.c_str()) != 0, "deleting %s (error %lu)", path.c_str(),
                 GetLastError());
    RemoveDirectoryA(folder.c_str());
}

static bool WriteWholeFile(const std::string &path, const std::string &content)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, content.data(), (DWORD)content.size(), &written, NULL);
    CloseHandle(file);
    return ok && written == content.size();
}

static LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// A top-level window, visible unless asked otherwise; its class is registered the first time it is
// asked for. Wine without a window manager takes about two seconds to hide or destroy each visible
// window while others stand, so a program that needs many windows makes them hidden: lookups find
// hidden windows just the same.
static HWND CreateTestWindow(const char *className, const char *title, bool visible = true)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = className;
    if (RegisterClassA(&windowClass) == 0)
        CHECK_EQ(ERROR_CLASS_ALREADY_EXISTS, GetLastError(), "RegisterClassA(%s)", className);
    DWORD style = WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0);
    HWND window = CreateWindowExA(0, className, title, style, 10, 10, 200, 100, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    CHECK_EQ(1, window != NULL, "CreateWindowExA(%s, \"%s\"), error %lu", className, title,
             GetLastError());
    return window;
}

static void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

#endif

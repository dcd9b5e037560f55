#include "window_lookup.h"

HWND LookupWindow(const char *className, const char *title)
{
    int classLength = lstrlenA(className);
    int titleLength = lstrlenA(title);
    if (classLength == 0)
        return FindWindowA(NULL, title);
    if (titleLength == 0)
        return FindWindowA(className, NULL);
    return FindWindowA(className, title);
}

int32_t FindWindowCommand(char *const fields[], DWORD *reason)
{
    // The lookup always runs: no window is an answer, not a failure.
    *reason = ERROR_SUCCESS;
    // Window handles are 32-bit values even for 64-bit processes, so nothing is lost here.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(LookupWindow(fields[0], fields[1])));
}

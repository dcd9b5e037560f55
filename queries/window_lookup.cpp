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
    // 64-bit Windows keeps window handles 32-bit significant (the upper half repeats bit 31), so the
    // low 32 bits are the whole handle; a 64-bit caller widens them back by sign extension.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(LookupWindow(fields[0], fields[1])));
}

// The library's entry routine. The library has no C runtime, so this is the image's entry point
// itself. It holds no per-process or per-thread state, so every notification simply succeeds.
#include "../win32.h"

extern "C" BOOL WINAPI DllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}

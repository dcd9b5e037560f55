// What the bench's Win32 programs (search_bench.cpp, small_files_bench.cpp, read_offsets.cpp)
// share: the clock; the open the library makes, so that the bare loops open a file as command 1000
// does; and command 1000's export and argument.
#ifndef QZSETUP_BENCH_WIN_BENCH_H
#define QZSETUP_BENCH_WIN_BENCH_H

#include <windows.h>

#include <string>

#include "qzsetup.h"
#include "search_cases.h"

namespace win_bench {

// Seconds, from the performance counter.
inline double Now()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline HANDLE Open(const char *path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       NULL);
}

// The export of the DLL at path, its module in module, or null where it cannot be loaded.
inline QZSETUP_API_PROC LoadApi(const char *path, HMODULE *module)
{
    *module = LoadLibraryA(path);
    return *module == NULL ? NULL : (QZSETUP_API_PROC)GetProcAddress(*module, "qzSetupAPI");
}

// Command 1000's argument: the file, the gate phrase and the text.
inline std::string FindTextArgument(const char *path, const char *text)
{
    return std::string(path) + "," + search_cases::GATE + "," + text;
}

} // namespace win_bench

#endif

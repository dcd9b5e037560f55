// What the bench's Win32 programs (search_bench.cpp, small_files_bench.cpp, read_offsets.cpp)
// share: the clock, and the open the library makes, so that the bare loops open a file as command
// 1000 does.
#ifndef QZSETUP_BENCH_WIN_BENCH_H
#define QZSETUP_BENCH_WIN_BENCH_H

#include <windows.h>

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

} // namespace win_bench

#endif

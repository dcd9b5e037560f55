// The time the bench's Win32 programs measure by (search_bench.cpp, read_offsets.cpp): seconds
// from the performance counter.
#ifndef QZSETUP_BENCH_WALL_CLOCK_H
#define QZSETUP_BENCH_WALL_CLOCK_H

#include <windows.h>

inline double Now()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

#endif

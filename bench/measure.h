// One kernel's search over data in memory, timed as the DLL's loop runs it, for the host programs
// of the bench (microbench.cpp, hunt.cpp): each chunk of SEARCH_CHUNK_SIZE bytes is copied into a
// block, as ReadFile copies it there, and searched with the kernel through the plan of one call.
// Beside it, the same loop without the search: the read, to which the search's rate is compared,
// as make bench compares the DLL's with ReadFile's.
#ifndef QZSETUP_BENCH_MEASURE_H
#define QZSETUP_BENCH_MEASURE_H

#include <stdint.h>
#include <string.h>
#include <time.h>

#include <string>

#include "../queries/file_search.h"
#include "../queries/search/find_substring.h"

namespace measure {

inline double Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

inline uint64_t Ticks()
{
    return __builtin_ia32_rdtsc();
}

// The best of the rounds, in seconds and time-stamp counter ticks.
struct Times {
    double seconds = 1e30;
    double ticks = 1e30;
};

// Copies every chunk of data into the block, searching it when spread is given: the searches'
// answer, true where any chunk holds spread.
inline bool Pass(const std::string &data, const char *spread, int level, double &seconds, double &ticks)
{
    static char block[SEARCH_BUFFER_SIZE];
    ChunkSearch search;
    bool found = false;
    const double start = Now();
    const uint64_t first = Ticks();
    if (spread != nullptr)
        PlanSearch(spread, level, search);
    for (size_t at = 0; at < data.size(); at += SEARCH_CHUNK_SIZE) {
        const size_t left = data.size() - at;
        const int read = static_cast<int>(left < SEARCH_CHUNK_SIZE ? left : SEARCH_CHUNK_SIZE);
        memcpy(block, data.data() + at, static_cast<size_t>(read));
        block[read] = '\0';
        __asm__ volatile("" : : "r"(block) : "memory"); // the copy happens, searched or not
        if (spread != nullptr && FindInChunk(block, read, search) != nullptr)
            found = true;
    }
    ticks = static_cast<double>(Ticks() - first);
    seconds = Now() - start;
    return found;
}

// The read and the read with the search, rounds times in turn, so that the machine's moods fall on
// both alike; found tells whether the search found spread anywhere.
inline void Measure(const std::string &data, const std::string &spread, int level, int rounds, Times &read,
                    Times &search, bool &found)
{
    found = false;
    for (int r = 0; r < rounds; r++) {
        double seconds, ticks;
        Pass(data, nullptr, level, seconds, ticks);
        if (seconds < read.seconds) {
            read.seconds = seconds;
            read.ticks = ticks;
        }
        found = Pass(data, spread.c_str(), level, seconds, ticks) || found;
        if (seconds < search.seconds) {
            search.seconds = seconds;
            search.ticks = ticks;
        }
    }
}

} // namespace measure

#endif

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
#include "../queries/search/stages/stage_chain.h"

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

const int STAGE_COUNT = SearchChain::COUNT;

// How the microbench steers the chain of stages, chunk by chunk, and what it saw of it: each
// chunk begins in entry where that is a stage, else where the chain itself would begin it, with
// or without the retry of the cheaper stages; the best round's ticks of the chunks' searches
// alone, each timed by itself, which leaves out the copy and its moods; by the stage a chunk began
// in and the one it ended in, the chunks and the ticks of their searches (the last round's).
struct Steering {
    int entry = -1;
    bool retry = true;
    double best = 1e30;
    long chunks[STAGE_COUNT][STAGE_COUNT] = {};
    double ticks[STAGE_COUNT][STAGE_COUNT] = {};
    double bytes[STAGE_COUNT][STAGE_COUNT] = {};
};

// The chunk's search, steered and recorded by steering where it is given.
inline const char *SteeredSearch(const char *block, int read, ChunkSearch &search, Steering *steering)
{
    if (steering == nullptr)
        return FindInChunk(block, read, search);
    if (steering->entry >= 0)
        search.memory.stage = steering->entry;
    if (steering->entry >= 0 || !steering->retry)
        search.memory.chunks = 0;
    SearchMemory ahead = search.memory; // FirstStage counts the chunk: on a copy, to see where it begins
    const int entry = FirstStage(ahead);
    const uint64_t first = Ticks();
    const char *found = FindInChunk(block, read, search);
    const double ticks = static_cast<double>(Ticks() - first);
    steering->chunks[entry][search.memory.stage]++;
    steering->ticks[entry][search.memory.stage] += ticks;
    steering->bytes[entry][search.memory.stage] += read;
    return found;
}

// Copies every chunk of data into the block, searching it when spread is given: the searches'
// answer, true where any chunk holds spread.
inline bool Pass(const std::string &data, const char *spread, int level, double &seconds, double &ticks,
                 Steering *steering = nullptr)
{
    if (steering != nullptr) {
        Steering fresh;
        fresh.entry = steering->entry;
        fresh.retry = steering->retry;
        fresh.best = steering->best;
        *steering = fresh;
    }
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
        if (spread != nullptr && SteeredSearch(block, read, search, steering) != nullptr)
            found = true;
    }
    ticks = static_cast<double>(Ticks() - first);
    seconds = Now() - start;
    if (steering != nullptr) {
        double searched = 0;
        for (int begun = 0; begun < STAGE_COUNT; begun++) {
            for (int ended = 0; ended < STAGE_COUNT; ended++)
                searched += steering->ticks[begun][ended];
        }
        steering->best = searched < steering->best ? searched : steering->best;
    }
    return found;
}

// Keeps the faster of times and a pass's.
inline void Best(Times &times, double seconds, double ticks)
{
    if (seconds < times.seconds) {
        times.seconds = seconds;
        times.ticks = ticks;
    }
}

// The read and the read with the search, rounds times in turn, so that the machine's moods fall on
// all alike: the search once a round for each of count steerings, in turn (once, unsteered, where
// steerings is null), searches[i] the best of the i-th; found tells whether any found spread.
inline void MeasureSteered(const std::string &data, const std::string &spread, int level, int rounds, Times &read,
                           Steering *steerings, Times *searches, int count, bool &found)
{
    found = false;
    for (int r = 0; r < rounds; r++) {
        double seconds, ticks;
        Pass(data, nullptr, level, seconds, ticks);
        Best(read, seconds, ticks);
        for (int i = 0; i < count; i++) {
            found = Pass(data, spread.c_str(), level, seconds, ticks, steerings ? &steerings[i] : nullptr) || found;
            Best(searches[i], seconds, ticks);
        }
    }
}

inline void Measure(const std::string &data, const std::string &spread, int level, int rounds, Times &read,
                    Times &search, bool &found)
{
    MeasureSteered(data, spread, level, rounds, read, nullptr, &search, 1, found);
}

} // namespace measure

#endif

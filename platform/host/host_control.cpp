// The stand-in's test switches: per-thread fault switches and journal, counts of what is held
// across threads, and the declared list of top-level windows.
#include "host_internal.h"

#include "../win32.h"

#include <atomic>
#include <mutex>
#include <stdio.h>
#include <string.h>

namespace {

thread_local int failAt[HOST_CALL_COUNT];
thread_local int callsSeen[HOST_CALL_COUNT];
thread_local DWORD failError[HOST_CALL_COUNT];
thread_local HostCall journal[HOST_JOURNAL_SIZE];
thread_local int journalLength;
thread_local int searchLevelCap = SEARCH_LEVEL_COUNT - 1;
thread_local int searchLevelAsks;

std::atomic<int> openFiles{0};
std::atomic<int> liveBlocks{0};
std::atomic<int> heldLocks{0};

struct WindowEntry {
    char className[256];
    char title[256];
    intptr_t handle;
};

std::mutex windowsLock;
WindowEntry windows[HOST_WINDOW_LIMIT];
int windowCount;

} // namespace

// A call is journalled whether or not it fails, so a test sees attempts as well as successes.
bool HostEnter(HostCall call)
{
    if (journalLength < HOST_JOURNAL_SIZE)
        journal[journalLength++] = call;
    callsSeen[call]++;
    if (failAt[call] == 0 || callsSeen[call] != failAt[call])
        return true;
    SetLastError(failError[call]);
    return false;
}

void HostCountFiles(int change)
{
    openFiles += change;
}

void HostCountBlocks(int change)
{
    liveBlocks += change;
}

void HostCountLocks(int change)
{
    heldLocks += change;
}

// Windows matches class names and titles without regard to letter case; a null argument matches
// every window, and the topmost match wins.
intptr_t HostMatchWindow(LPCSTR className, LPCSTR title)
{
    std::lock_guard<std::mutex> guard(windowsLock);
    for (int i = 0; i < windowCount; i++) {
        if (className != NULL && lstrcmpiA(className, windows[i].className) != 0)
            continue;
        if (title != NULL && lstrcmpiA(title, windows[i].title) != 0)
            continue;
        return windows[i].handle;
    }
    return 0;
}

// A line of the list that names no declared call (a typo, a call since removed) stops the build.
#define HOST_CALL_DECLARED(id, name) static_assert(sizeof(&name) != 0, #name " is declared");
HOST_CALLS(HOST_CALL_DECLARED)
#undef HOST_CALL_DECLARED

const char *HostCallName(HostCall call)
{
#define HOST_CALL_NAME(id, name) #name,
    static const char *const names[HOST_CALL_COUNT] = {HOST_CALLS(HOST_CALL_NAME)};
#undef HOST_CALL_NAME
    return call >= 0 && call < HOST_CALL_COUNT ? names[call] : "?";
}

void HostFailCall(HostCall call, int nth, DWORD error)
{
    failAt[call] = nth;
    callsSeen[call] = 0;
    failError[call] = error;
}

void HostClearFaults()
{
    memset(failAt, 0, sizeof failAt);
    memset(callsSeen, 0, sizeof callsSeen);
}

void HostCapSearchLevel(int level)
{
    searchLevelCap = level;
}

int HostSearchLevelCap()
{
    return searchLevelCap;
}

void HostCountSearchLevelAsk()
{
    searchLevelAsks++;
}

int HostSearchLevelAsks()
{
    return searchLevelAsks;
}

void HostClearJournal()
{
    journalLength = 0;
    searchLevelAsks = 0;
}

int HostJournalLength()
{
    return journalLength;
}

HostCall HostJournalEntry(int index)
{
    return journal[index];
}

int HostOpenFiles()
{
    return openFiles.load();
}

int HostLiveBlocks()
{
    return liveBlocks.load();
}

int HostHeldLocks()
{
    return heldLocks.load();
}

void HostSetWindows(const HostWindowSpec *list, int count)
{
    std::lock_guard<std::mutex> guard(windowsLock);
    windowCount = 0;
    for (int i = 0; i < count && i < HOST_WINDOW_LIMIT; i++) {
        WindowEntry &entry = windows[windowCount++];
        snprintf(entry.className, sizeof entry.className, "%s", list[i].className);
        snprintf(entry.title, sizeof entry.title, "%s", list[i].title);
        entry.handle = list[i].handle;
    }
}


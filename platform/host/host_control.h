// Test equipment for the host stand-in: make any one platform call fail, see the order in which
// resources were acquired and released, declare the top-level windows that FindWindowA sees, and
// cap the search kernel a thread may use and count its asks for it.
// Product code never includes this header. Fault switches and the journal are per thread, so
// threads that test at the same time do not see each other's faults.
#ifndef QZSETUP_HOST_CONTROL_H
#define QZSETUP_HOST_CONTROL_H

#include "host_win32.h"

// Every call of the stand-in that a test can make fail and that the journal records, one line
// each: the switch that names it, then its Win32 name. The enum, the names and the fault and journal
// tables all follow from this list, so a new call is its declaration in host_win32.h, its body in
// host_win32.cpp (which opens with HostEnter) and one line here.
#define HOST_CALLS(CALL)                                                                           \
    CALL(HOST_CREATE_FILE, CreateFileA)                                                            \
    CALL(HOST_GET_FILE_TYPE, GetFileType)                                                          \
    CALL(HOST_READ_FILE, ReadFile)                                                                 \
    CALL(HOST_CLOSE_HANDLE, CloseHandle)                                                           \
    CALL(HOST_GLOBAL_ALLOC, GlobalAlloc)                                                           \
    CALL(HOST_GLOBAL_LOCK, GlobalLock)                                                             \
    CALL(HOST_GLOBAL_UNLOCK, GlobalUnlock)                                                         \
    CALL(HOST_GLOBAL_FREE, GlobalFree)                                                             \
    CALL(HOST_FIND_WINDOW, FindWindowA)

#define HOST_CALL_ENUMERATOR(id, name) id,
enum HostCall { HOST_CALLS(HOST_CALL_ENUMERATOR) HOST_CALL_COUNT };
#undef HOST_CALL_ENUMERATOR

const char *HostCallName(HostCall call);

// The nth call (counting from 1) of that kind from now on fails and leaves error as the thread's
// last error; nth 0 clears the switch. CloseHandle, GlobalUnlock and GlobalFree still release what
// they were given, then report the failure. The default error is one no real call gives, so a test
// sees whose code reached the caller.
const DWORD HOST_FAULT_ERROR = 0x20000001u; // bit 29: an application's own code
void HostFailCall(HostCall call, int nth, DWORD error = HOST_FAULT_ERROR);
void HostClearFaults();

// The search kernels BestSearchLevel offers this thread: the processor's best, as the DLL would
// see it, but no higher than the cap. HostCapSearchLevel(SEARCH_LEVEL_COUNT - 1) lifts the cap.
int HostProcessorSearchLevel();
void HostCapSearchLevel(int level);
// How often this thread asked BestSearchLevel since the journal was last cleared. Kept apart from
// the journal: the ask acquires nothing and cannot fail.
int HostSearchLevelAsks();

// The journal of calls made on this thread since the last clear, oldest first.
const int HOST_JOURNAL_SIZE = 256;
void HostClearJournal();
int HostJournalLength();
HostCall HostJournalEntry(int index);

// Resources still held across all threads: open files, allocated blocks, locks on blocks.
int HostOpenFiles();
int HostLiveBlocks();
int HostHeldLocks();

// The top-level windows, from the top of the z-order down. The strings are copied.
struct HostWindowSpec {
    const char *className;
    const char *title;
    intptr_t handle;
};
const int HOST_WINDOW_LIMIT = 32;
void HostSetWindows(const HostWindowSpec *windows, int count);

#endif

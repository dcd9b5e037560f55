// The one door from frame/ and queries/ to the operating system. On Windows it is the real
// <windows.h>; on a Linux host it is our stand-in, which offers the same few calls by the same names.
#ifndef QZSETUP_PLATFORM_WIN32_H
#define QZSETUP_PLATFORM_WIN32_H

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include "host/host_win32.h"
#endif

// The search kernels, slowest first. Each level's instructions are a superset of the one before.
const int SEARCH_LEVEL_PORTABLE = 0; // i686 integer instructions only
const int SEARCH_LEVEL_SSE2 = 1;
const int SEARCH_LEVEL_AVX2 = 2;
const int SEARCH_LEVEL_COUNT = 3;

// The fastest kernel this processor and this system can run: the DLL asks the processor (CPUID)
// and the system (whether it saves the vector registers); the stand-in asks the same processor,
// then applies the cap a test may set. Cheap, but not free under a hypervisor: ask at most once a
// search, and not for a small file (SEARCH_SMALL_FILE_BYTES in queries/file_search.h).
int BestSearchLevel();

#endif

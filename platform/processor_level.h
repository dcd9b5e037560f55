// What the processor itself offers the search, asked with CPUID; shared by the DLL
// (platform/win/search_level.cpp) and the stand-in, so that a test run under an emulated processor
// sees what the DLL would see there. Internal linkage on purpose: each of the two files keeps its
// own copy, compiled with its own flags, and no vector kernel can lend it one built for SSE2.
#ifndef QZSETUP_PROCESSOR_LEVEL_H
#define QZSETUP_PROCESSOR_LEVEL_H

#include <cpuid.h>

#include "win32.h"

namespace {

int ProcessorSearchLevel()
{
    // On i386 __get_cpuid_max first toggles the ID bit of EFLAGS: a processor that cannot has no
    // CPUID instruction at all (a 486 or older), and the answer is 0.
    if (__get_cpuid_max(0, nullptr) < 1)
        return SEARCH_LEVEL_PORTABLE;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(1, eax, ebx, ecx, edx);
    return (edx & bit_SSE2) != 0 ? SEARCH_LEVEL_SSE2 : SEARCH_LEVEL_PORTABLE;
}

} // namespace

#endif

// What the processor itself offers the search, asked with CPUID; shared by the DLL
// (platform/win/search_level.cpp) and the stand-in, so that a test run under an emulated processor
// sees what the DLL would see there. Internal linkage on purpose: each of the two files keeps its
// own copy, compiled with its own flags, and no vector kernel can lend it one built for SSE2.
#ifndef QZSETUP_PROCESSOR_LEVEL_H
#define QZSETUP_PROCESSOR_LEVEL_H

#include <cpuid.h>

#include "win32.h"

namespace {

// What CPUID answered, as far as the search cares: the highest basic leaf, leaf 1's feature words
// and leaf 7's (subleaf 0) first one, 0 where the leaf was not asked.
struct ProcessorAnswers {
    unsigned maxLeaf;
    unsigned leaf1Ecx;
    unsigned leaf1Edx;
    unsigned leaf7Ebx;
};

// XCR0's bits for the state the system saves on a task switch: the SSE registers and the upper
// halves of the AVX ones. Both must be saved before a kernel may touch a YMM register.
const unsigned XCR0_SSE_AND_AVX_STATE = (1u << 1) | (1u << 2);

// The level these answers allow. readXcr0 gives XCR0 and is called only where OSXSAVE is set:
// elsewhere XGETBV is an invalid instruction. A leaf above the highest one answers as the highest
// does on Intel processors, so leaf 7's word counts only where leaf 7 exists.
template <typename Xcr0Reader> int SearchLevelFrom(const ProcessorAnswers &cpu, Xcr0Reader readXcr0)
{
    if (cpu.maxLeaf < 1 || (cpu.leaf1Edx & bit_SSE2) == 0)
        return SEARCH_LEVEL_PORTABLE;
    const unsigned avxAndOsxsave = bit_AVX | bit_OSXSAVE;
    if (cpu.maxLeaf < 7 || (cpu.leaf7Ebx & bit_AVX2) == 0 || (cpu.leaf1Ecx & avxAndOsxsave) != avxAndOsxsave)
        return SEARCH_LEVEL_SSE2;
    if ((readXcr0() & XCR0_SSE_AND_AVX_STATE) != XCR0_SSE_AND_AVX_STATE)
        return SEARCH_LEVEL_SSE2;
    return SEARCH_LEVEL_AVX2;
}

// XGETBV with ECX 0 (the low word of XCR0), written out: the intrinsic wants -mxsave, which code
// built for the floor does not get.
unsigned ReadXcr0()
{
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}

int ProcessorSearchLevel()
{
    // On i386 __get_cpuid_max first toggles the ID bit of EFLAGS: a processor that cannot has no
    // CPUID instruction at all (a 486 or older), and the answer is 0.
    ProcessorAnswers cpu = {static_cast<unsigned>(__get_cpuid_max(0, nullptr)), 0, 0, 0};
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (cpu.maxLeaf >= 1) {
        __cpuid(1, eax, ebx, ecx, edx);
        cpu.leaf1Ecx = ecx;
        cpu.leaf1Edx = edx;
    }
    if (cpu.maxLeaf >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        cpu.leaf7Ebx = ebx;
    }
    return SearchLevelFrom(cpu, ReadXcr0);
}

} // namespace

#endif

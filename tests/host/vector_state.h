// Whether the upper halves of the YMM registers are in use, as the processor tracks it (XGETBV with
// ECX = 1, the XINUSE bitmap, bit 2). A search must return with them clean: VEX code leaves them in
// use until VZEROUPPER, and every instruction without VEX after it, the host's too, pays for that
// on many processors. The compiler clears them before each return and call it sees, not always
// before a jump into another function.
#ifndef QZSETUP_VECTOR_STATE_H
#define QZSETUP_VECTOR_STATE_H

#include <cpuid.h>

#include "../../platform/win32.h"
#include "host_control.h"

namespace vector_state {

// XINUSE's bit for the upper halves of the YMM registers.
const unsigned AVX_STATE = 1u << 2;

inline bool UpperHalvesInUse()
{
    unsigned low, high;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & AVX_STATE) != 0;
}

// Whether UpperHalvesInUse can tell: the AVX2 kernel may run (so the system keeps the AVX state),
// XGETBV takes ECX = 1 (CPUID leaf 0xD, subleaf 1, EAX bit 2), and the bit reads clear just after
// VZEROUPPER, which qemu's processors do not track (they report every state in use). Below the
// AVX2 kernel no search touches a YMM register. Clears the upper halves.
inline bool UpperHalvesTracked()
{
    if (HostProcessorSearchLevel() < SEARCH_LEVEL_AVX2 || __get_cpuid_max(0, nullptr) < 0xD)
        return false;
    unsigned eax, ebx, ecx, edx;
    __cpuid_count(0xD, 1, eax, ebx, ecx, edx);
    if ((eax >> 2 & 1) == 0)
        return false;
    __asm__ volatile("vzeroupper");
    return !UpperHalvesInUse();
}

} // namespace vector_state

#endif

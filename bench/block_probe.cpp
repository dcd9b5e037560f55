// For bench/block_offsets.sh only, never shipped: a QZSETUP.dll built from the same sources whose
// GlobalLock (renamed to BlockProbeGlobalLock when its sources are compiled, bench/CMakeLists.txt)
// is this one. It takes the lock as the library does and says where the block begins, through
// OutputDebugStringA, which Wine prints on its debugstr channel: "qzsetup block ADDRESS, page
// offset N". Nothing here takes heap memory, so that the probe leaves the heap as the shipped DLL
// would, and the next call's block lands where the shipped DLL's would.
#undef GlobalLock
#include <windows.h>

#include <stdint.h>

extern "C" LPVOID WINAPI BlockProbeGlobalLock(HGLOBAL block)
{
    LPVOID buffer = GlobalLock(block);
    const uintptr_t at = reinterpret_cast<uintptr_t>(buffer);
    char line[80] = "qzsetup block 0x";
    int end = 16;
    for (int shift = 4 * static_cast<int>(sizeof at) - 4; shift >= 0; shift -= 4)
        line[end++] = "0123456789abcdef"[(at >> shift) & 15];
    const char offset[] = ", page offset ";
    for (int i = 0; offset[i] != '\0'; i++)
        line[end++] = offset[i];
    const unsigned page_offset = static_cast<unsigned>(at & 4095);
    for (unsigned unit = 1000; unit > 0; unit /= 10) {
        if (page_offset >= unit || unit == 1)
            line[end++] = static_cast<char>('0' + page_offset / unit % 10);
    }
    line[end] = '\0';
    OutputDebugStringA(line);
    return buffer;
}

// The library's sources call GlobalLock, as every system call, through an import pointer; compiled
// with the new name they look for this one, aimed here.
#ifdef _WIN64
extern "C" LPVOID(WINAPI *const block_probe_import)(HGLOBAL) __asm__("__imp_BlockProbeGlobalLock") =
    BlockProbeGlobalLock;
#else
extern "C" LPVOID(WINAPI *const block_probe_import)(HGLOBAL) __asm__("__imp__BlockProbeGlobalLock@4") =
    BlockProbeGlobalLock;
#endif

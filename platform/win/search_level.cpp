// The DLL's answer to which search kernel may run: what the processor offers, and only where the
// system saves the vector registers on a task switch. Windows 95 and NT 4.0 do not (they predate
// SSE), and an SSE2 instruction there faults even on a processor that has SSE2; Windows 98, ME,
// 2000 and later do. GetVersion is on every release; IsProcessorFeaturePresent is not on 9x. The
// AVX registers' upper halves are saved only where the system says so in XCR0 (Windows 7 SP1 and
// later), which the processor's own answer already reads.
#include "../processor_level.h"

#ifdef QZSETUP_SEARCH_LEVEL_CAP
// Bench builds only (cmake/windows.cmake): a DLL that never goes above one kernel, so that each
// kernel's speed can be measured through the export. The shipped DLL has no cap.
const int LEVEL_CAP = QZSETUP_SEARCH_LEVEL_CAP;
#else
const int LEVEL_CAP = SEARCH_LEVEL_COUNT - 1;
#endif

int BestSearchLevel()
{
    DWORD version = GetVersion();
    int major = static_cast<int>(version & 0xFF);
    int minor = static_cast<int>((version >> 8) & 0xFF);
    if (major < 4 || (major == 4 && minor < 10))
        return SEARCH_LEVEL_PORTABLE;
    int level = ProcessorSearchLevel();
    return level < LEVEL_CAP ? level : LEVEL_CAP;
}

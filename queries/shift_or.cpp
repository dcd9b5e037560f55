// Shift-or's masks, built once a call for every kernel, without vector instructions like the rest
// of the library.
#include "shift_or.h"

void BuildShiftOrMasks(SearchPlan &plan)
{
    const SearchPattern &pattern = plan.pattern;
    const uint64_t used = (static_cast<uint64_t>(1) << pattern.length) - 1;
    for (int byte = 0; byte < 256; byte++)
        plan.masks[byte] = used;
    for (int q = 0; q < pattern.length; q++)
        plan.masks[pattern.bytes[q]] &= ~(static_cast<uint64_t>(1) << q);
    plan.masksBuilt = true;
}

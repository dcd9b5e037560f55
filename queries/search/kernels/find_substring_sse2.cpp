// The SSE2 search kernel (cmake/cpu_floor.cmake builds it, alone with find_substring_avx2.cpp, with
// vector instructions); it runs only where BestSearchLevel() allows it. The stages are those of the
// chain (stage_chain.h) over sixteen starts a compare, from SSE2's primitives (vector_sse2.h); this
// file holds the kernel's own choices. Every helper has internal linkage, so none can stand in for
// a function of the same name built for the i686 floor.
#include "../primitives/vector_sse2.h"
#include "../stages/stage_chain.h"
#include "../stages/striped_shift_or_sse2.h"
#include "../stages/words_sse2.h"
#include "search_kernels.h"

namespace {

// The SSE2 kernel: its primitives, and how it runs the stages.
struct Sse2Lanes : Sse2Vector {
    static const bool VECTOR = true;
    static const int BLOCK_BYTES = 64; // starts tested before any survivor is looked for
    // Not here: four vectors a block make the scan too dear beside this kernel's floor, which
    // near-copies are left to, and the code too long for the DLL.
    static const bool COMPARES_LONE = false;
    static int NextSpread(const unsigned char *text, int s, int stop, int step)
    {
        return NextSpreadScalar(text, s, stop, step);
    }
    // The floor, two stripes at once; the 64-bit words' shift-or takes what the stripes leave.
    typedef TwoStripeFloor<ShiftOrInSse2> Floor;
    typedef RecentBits<sizeof(void *)> Recent;
};

} // namespace

int SearchSse2(const unsigned char *text, int length, ChunkSearch &search)
{
    return SearchChain::Run<Sse2Lanes>(text, length, search);
}

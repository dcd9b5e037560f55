// The search kernel for every i686 processor, built without vector instructions like the rest of
// the library. Of the chain it runs the rare pair, which tests four starts at a time in 32-bit
// words and compares each survivor in full, and, once survivors outnumber its budget (data of few
// distinct bytes), the floor over the rest (shift-or in general registers, four bytes a step: for
// a pattern of 30 bytes or more in 32-bit code, over codes of pairs of bytes), as the chunks after
// it do until the next retry.
#include "../stages/stage_chain.h"
#include "../stages/shift_or.h"
#include "search_kernels.h"

namespace {

struct PortableLanes {
    static const bool VECTOR = false;
    typedef NarrowFloor Floor;
};

} // namespace

int SearchPortable(const unsigned char *text, int length, ChunkSearch &search)
{
    return SearchChain::Run<PortableLanes>(text, length, search);
}

// The SSE2 search kernel (cmake/cpu_floor.cmake builds it, alone with find_substring_avx2.cpp, with
// vector instructions); it runs only where BestSearchLevel() allows it. The stages are those of
// adaptive_search.h over sixteen starts a compare, from the primitives of find_substring_sse2.h;
// every helper has internal linkage, so none can stand in for a function of the same name built
// for the i686 floor.
#include "find_substring_sse2.h"

int SearchSse2(const unsigned char *text, int length, SearchPlan &plan)
{
    return AdaptiveSearch<Sse2Lanes>(text, length, plan);
}

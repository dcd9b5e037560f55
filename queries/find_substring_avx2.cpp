// The AVX2 search kernel, the only code of the library built with AVX2 (cmake/cpu_floor.cmake); it
// runs only where BestSearchLevel() allows it. Until it has filters of its own it hands the search
// to the SSE2 kernel, which every AVX2 processor can run.
#include "search_kernels.h"

int SearchAvx2(const unsigned char *text, int length, const SearchPattern &pattern)
{
    return SearchSse2(text, length, pattern);
}

// The search kernels, one a level of instructions, each a translation unit of its own built with
// its own instruction set (cmake/cpu_floor.cmake); find_substring.cpp picks one a call.
#ifndef QZSETUP_SEARCH_KERNELS_H
#define QZSETUP_SEARCH_KERNELS_H

#include "../plan/search_plan.h"

// The start of the first occurrence in text[0, length) of the search's pattern, no longer than
// length, or -1; each leaves in the search's memory what the next chunk starts from.
int SearchPortable(const unsigned char *text, int length, ChunkSearch &search);
int SearchSse2(const unsigned char *text, int length, ChunkSearch &search);
int SearchAvx2(const unsigned char *text, int length, ChunkSearch &search);

#endif

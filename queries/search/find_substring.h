// The search for a pattern inside a run of bytes that may hold NUL bytes; letter case counts.
#ifndef QZSETUP_FIND_SUBSTRING_H
#define QZSETUP_FIND_SUBSTRING_H

#include "plan/search_plan.h"

// Readies search for a search of pattern (NUL-terminated) with the SEARCH_LEVEL_ kernel level,
// which must be no higher than BestSearchLevel(). The pattern must stay in place while search is
// used.
void PlanSearch(const char *pattern, int level, ChunkSearch &search);

// The first occurrence of the search's pattern within bytes[0, length), or null; no byte outside
// that range is read. The pattern holds no NUL, so an occurrence never spans one: searching a whole
// chunk answers as searching each of its NUL-separated pieces in turn would. An empty pattern
// matches at bytes. Linear in length; a pattern longer than SEARCH_PATTERN_LONGEST is never found.
// Each call may leave what it learnt in the search's memory, and tables it built in its plan, for
// the next chunk; the answers never depend on either.
const char *FindInChunk(const char *bytes, int length, ChunkSearch &search);

// FindInChunk with a search of its own: one search, from scratch. Every kernel gives the same
// answers.
const char *FindSubstring(const char *bytes, int length, const char *pattern, int level);

#endif

// The search for a pattern inside a run of bytes that may hold NUL bytes; letter case counts.
#ifndef QZSETUP_FIND_SUBSTRING_H
#define QZSETUP_FIND_SUBSTRING_H

#include "plan/search_plan.h"

// Readies plan for a search of pattern (NUL-terminated) with the SEARCH_LEVEL_ kernel level, which
// must be no higher than BestSearchLevel(). The pattern must stay in place while plan is used.
void PlanSearch(const char *pattern, int level, SearchPlan &plan);

// The first occurrence of plan's pattern within bytes[0, length), or null; no byte outside that
// range is read. The pattern holds no NUL, so an occurrence never spans one: searching a whole
// chunk answers as searching each of its NUL-separated pieces in turn would. An empty pattern
// matches at bytes. Linear in length; a pattern longer than SEARCH_PATTERN_LONGEST is never found.
// Each call may leave what it learnt in plan for the next chunk; the answers never depend on it.
const char *FindInChunk(const char *bytes, int length, SearchPlan &plan);

// FindInChunk with a plan of its own: one search, from scratch. Every kernel gives the same answers.
const char *FindSubstring(const char *bytes, int length, const char *pattern, int level);

#endif

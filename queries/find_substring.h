// The search for a pattern inside a run of bytes that may hold NUL bytes; letter case counts.
#ifndef QZSETUP_FIND_SUBSTRING_H
#define QZSETUP_FIND_SUBSTRING_H

// The longest pattern the search takes: both kernels end in shift-or over a 64-bit state, and the
// SSE2 kernel's four bytes a step carry into three bits above the pattern. find_substring.cpp holds
// the command's longest spread text to it at compile time.
const int SEARCH_PATTERN_LONGEST = 64 - 3;

// The first occurrence of pattern within bytes[0, length), or null; no byte outside that range is
// read. The pattern holds no NUL, so an occurrence never spans one: searching a whole chunk answers
// as searching each of its NUL-separated pieces in turn would. An empty pattern matches at bytes.
// Linear in length; a pattern longer than SEARCH_PATTERN_LONGEST is never found. level is a
// SEARCH_LEVEL_ value no higher than BestSearchLevel(): the kernel that does the work. Every kernel
// gives the same answers.
const char *FindSubstring(const char *bytes, int length, const char *pattern, int level);

#endif

// The search for a pattern inside a run of bytes that may hold NUL bytes; letter case counts.
#ifndef QZSETUP_FIND_SUBSTRING_H
#define QZSETUP_FIND_SUBSTRING_H

// The first occurrence of pattern within bytes[0, length), or null; no byte outside that range is
// read. The pattern holds no NUL, so an occurrence never spans one: searching a whole chunk answers
// as searching each of its NUL-separated pieces in turn would. An empty pattern matches at bytes.
// Linear in length for patterns of up to 64 bytes.
const char *FindSubstring(const char *bytes, int length, const char *pattern);

#endif

// Plain byte search within one NUL-terminated piece; letter case counts.
#ifndef QZSETUP_FIND_SUBSTRING_H
#define QZSETUP_FIND_SUBSTRING_H

// The first occurrence of pattern in piece, or null. An empty pattern matches at the piece's start.
const char *FindSubstring(const char *piece, const char *pattern);

#endif

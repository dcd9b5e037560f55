// The byte-by-byte search within one NUL-terminated piece, and over a chunk piece by piece: the
// reference the fast search is held to (the differential test) and measured against (the benchmark).
#ifndef QZSETUP_LITERAL_SEARCH_H
#define QZSETUP_LITERAL_SEARCH_H

#include <stddef.h>
#include <string.h>

inline const char *LiteralFind(const char *piece, const char *pattern)
{
    for (const char *start = piece;; start++) {
        const char *p = start;
        const char *q = pattern;
        while (*q != '\0' && *p == *q) {
            p++;
            q++;
        }
        if (*q == '\0')
            return start;
        if (*p == '\0')
            return NULL;
    }
}

// The offset of the first occurrence in a chunk of read bytes searched piece by piece, or -1;
// chunk[read] must be NUL.
inline int LiteralFirstInChunk(const char *chunk, int read, const char *pattern)
{
    const char *piece = chunk;
    int remaining = read;
    while (remaining > 0) {
        if (const char *found = LiteralFind(piece, pattern))
            return static_cast<int>(found - chunk);
        int length = static_cast<int>(strlen(piece));
        piece += length + 1;
        remaining -= length + 1;
    }
    return -1;
}

#endif

// The byte-by-byte search within one NUL-terminated piece, kept as the reference the fast search is
// held to (the differential test) and measured against (the benchmark).
#ifndef QZSETUP_LITERAL_SEARCH_H
#define QZSETUP_LITERAL_SEARCH_H

#include <stddef.h>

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

#endif

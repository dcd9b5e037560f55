#include "find_substring.h"

const char *FindSubstring(const char *piece, const char *pattern)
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
            return nullptr;
    }
}

/* A line of a cases file (tests/win/ansi_name_cases.sh), for the C programs that read one: its
 * tab-separated fields, name, query, then the query's three. */
#ifndef CASES_LINE_H
#define CASES_LINE_H

#include <string.h>

enum { CASES_FIELDS = 5 };

/* Splits line at tabs into CASES_FIELDS fields, in place; the missing ones are empty. */
static void SplitFields(char *line, char *fields[CASES_FIELDS])
{
    int count = 0;
    fields[count++] = line;
    for (; *line != 0 && count < CASES_FIELDS; line++)
        if (*line == '\t') {
            *line = 0;
            fields[count++] = line + 1;
        }
    while (count < CASES_FIELDS)
        fields[count++] = line + strlen(line);
}

#endif

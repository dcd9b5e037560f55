/* The answer each row of a cases file (tests/win/ansi_name_cases.sh) should get from the kit's
 * hosts, found with the wide calls alone and without the DLL, the kit's headers or its way of
 * converting: the file as CreateFileW opens the name, searched here for the spread ANSI form of
 * the text; the window as FindWindowW finds it, with the DLL's meaning of an empty field.
 *
 *   name_oracle CASES_FILE ROOT TEXT_SIZE
 *
 * Prints "acp<TAB>GetACP", then "name<TAB>answer<TAB>reason" for each row, as the hosts do. A text
 * is one the DLL can be given when WideCharToMultiByte converts it with no character best fit or
 * defaulted (WC_NO_BEST_FIT_CHARS), a test of its own rather than the hosts' round trip; one with
 * none gives reason 1113, then one with a comma 13, then one longer than TEXT_SIZE bytes (the
 * text field's, terminator included) 24, once the file has opened. Neither name given is no
 * lookup, reason 1407. Rows run in ROOT. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "cases_line.h"
#include "qzsetup.h"

enum { CASES_SIZE = 1 << 17, NAME_UNITS = 4096, FILE_BYTES = 1 << 16 };

static int textSize;

/* Whether the NUL-separated pieces of data hold pattern, a match never spanning a NUL. */
static int PiecesHold(const char *data, DWORD size, const char *pattern, int length)
{
    DWORD start;
    int i;
    if (size == 0)
        return 0;
    for (start = 0; start + (DWORD)length <= size; start++) {
        for (i = 0; i < length && data[start + i] == pattern[i] && data[start + i] != 0; i++)
            ;
        if (i == length)
            return 1;
    }
    return 0;
}

static long FileRow(const wchar_t *name, const wchar_t *text, DWORD *reason)
{
    static char data[FILE_BYTES];
    char ansi[256];
    char spread[512];
    BOOL defaulted = FALSE;
    DWORD size = 0;
    int bytes;
    int length = 0;
    int i;
    HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        *reason = GetLastError();
        return 0;
    }
    ReadFile(file, data, sizeof data, &size, NULL);
    CloseHandle(file);
    bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, ansi, sizeof ansi, NULL,
                                &defaulted);
    *reason = 0;
    if (bytes == 0 || defaulted)
        *reason = SETUP_ERROR_NO_ANSI_NAME;
    else if (wcschr(text, L',') != NULL)
        *reason = SETUP_ERROR_COMMA_IN_TEXT;
    else if (bytes > textSize)
        *reason = SETUP_ERROR_FIELD_TOO_LONG;
    if (*reason != 0)
        return 0;
    if (ansi[0] == 0)
        return size > 0;
    for (i = 0; ansi[i] != 0; i++) {
        if (i > 0)
            spread[length++] = ' ';
        spread[length++] = ansi[i];
    }
    return PiecesHold(data, size, spread, length);
}

static long WindowRow(const wchar_t *className, const wchar_t *title, DWORD *reason)
{
    *reason = 0;
    if (className[0] == 0 && title[0] == 0) {
        *reason = SETUP_ERROR_NO_WINDOW_NAME;
        return 0;
    }
    return (long)(INT_PTR)FindWindowW(className[0] != 0 ? className : NULL,
                                      title[0] != 0 ? title : NULL);
}

int wmain(int argc, wchar_t **argv)
{
    static char cases[CASES_SIZE];
    static wchar_t wide[3][NAME_UNITS];
    HANDLE file;
    DWORD size = 0;
    char *line;
    char *next;

    if (argc != 4 || (textSize = _wtoi(argv[3])) <= 0) {
        fprintf(stderr, "usage: name_oracle CASES_FILE ROOT TEXT_SIZE\n");
        return 2;
    }
    file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE || !ReadFile(file, cases, CASES_SIZE - 1, &size, NULL) ||
        size == CASES_SIZE - 1 || !SetCurrentDirectoryW(argv[2])) {
        fprintf(stderr, "name_oracle: cannot read the cases file or enter the root (error %lu)\n",
                GetLastError());
        return 2;
    }
    CloseHandle(file);
    cases[size] = 0;
    printf("acp\t%u\n", GetACP());
    for (line = cases; *line != 0; line = next) {
        char *fields[CASES_FIELDS];
        DWORD reason = 0;
        long answer;
        int i;
        next = strchr(line, '\n');
        next = next != NULL ? (*next = 0, next + 1) : line + strlen(line);
        SplitFields(line, fields);
        for (i = 0; i < 3; i++)
            MultiByteToWideChar(CP_UTF8, 0, fields[2 + i], -1, wide[i], NAME_UNITS);
        if (strcmp(fields[1], "text") == 0 || strcmp(fields[1], "marker") == 0)
            answer = FileRow(wide[0], wide[1], &reason);
        else if (strcmp(fields[1], "find") == 0)
            answer = WindowRow(wide[0], wide[1], &reason);
        else if (strcmp(fields[1], "wait") == 0)
            answer = WindowRow(wide[0], wide[1], &reason) == 0 && reason == 0;
        else
            continue;
        printf("%s\t%ld\t%lu\n", fields[0], answer, (unsigned long)reason);
    }
    return 0;
}

/* The text rows of a cases file (tests/win/ansi_name_cases.sh) through QzSetupAnsiFileName and
 * QZSETUP.dll, as a C host with UTF-16 names asks them: the name converted by the kit's header,
 * then command 1000 only when the conversion gave a name, else the conversion's own reason.
 *
 *   ansi_file_name_test CASES_FILE
 *
 * Prints "acp<TAB>GetACP", then "name<TAB>answer<TAB>reason" for each text row; the script checks
 * them against the table. Plain C, so that the header is built as the C examples build it. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "qzsetup.h"
#include "qzsetup_ansi_file_name.h"
#include "qzsetup_gate_phrase.h"

enum { FIELDS = 5, CASES_SIZE = 1 << 16 };

/* Splits line at tabs into at most FIELDS fields, in place. */
static int SplitFields(char *line, char *fields[FIELDS])
{
    int count = 0;
    fields[count++] = line;
    for (; *line != 0 && count < FIELDS; line++)
        if (*line == '\t') {
            *line = 0;
            fields[count++] = line + 1;
        }
    return count;
}

static DWORD RunRow(QZSETUP_API_PROC api, char *fields[FIELDS], int32_t *found)
{
    wchar_t name[4096];
    char fileName[QZSETUP_FILE_NAME_SIZE];
    char text[QZSETUP_FILE_NAME_SIZE + 64];
    int32_t command = SETUP_CMD_FIND_TEXT;
    DWORD reason;

    *found = 0;
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, fields[2], -1, name, 4096) == 0)
        return GetLastError();
    reason = QzSetupAnsiFileName(name, fileName);
    if (GetLastError() != reason)
        return 0xFFFFFFFF; /* the header promises the reason in the last error too */
    if (reason != ERROR_SUCCESS)
        return reason;
    if (snprintf(text, sizeof text, "%s,%s,%s", fileName, QZSETUP_GATE_PHRASE, fields[3]) >=
        (int)sizeof text)
        return ERROR_INSUFFICIENT_BUFFER;
    *found = api(0, &command, text);
    return GetLastError();
}

int wmain(int argc, wchar_t **argv)
{
    static char cases[CASES_SIZE];
    HANDLE file;
    DWORD size = 0;
    HMODULE dll;
    QZSETUP_API_PROC api;
    char *line;
    char *next;

    if (argc != 2) {
        fprintf(stderr, "usage: ansi_file_name_test CASES_FILE\n");
        return 2;
    }
    file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE || !ReadFile(file, cases, CASES_SIZE - 1, &size, NULL) ||
        size == CASES_SIZE - 1) {
        fprintf(stderr, "ansi_file_name_test: cannot read the cases file (error %lu)\n",
                GetLastError());
        return 2;
    }
    CloseHandle(file);
    cases[size] = 0;
    dll = LoadLibraryA("QZSETUP.dll");
    api = dll != NULL ? (QZSETUP_API_PROC)(void *)GetProcAddress(dll, "qzSetupAPI") : NULL;
    if (api == NULL) {
        fprintf(stderr, "ansi_file_name_test: cannot load QZSETUP.dll (error %lu)\n",
                GetLastError());
        return 3;
    }

    printf("acp\t%u\n", GetACP());
    for (line = cases; *line != 0; line = next) {
        char *fields[FIELDS];
        int32_t found;
        DWORD reason;
        next = strchr(line, '\n');
        next = next != NULL ? (*next = 0, next + 1) : line + strlen(line);
        if (SplitFields(line, fields) < 4 || strcmp(fields[1], "text") != 0)
            continue;
        reason = RunRow(api, fields, &found);
        printf("%s\t%ld\t%lu\n", fields[0], (long)found, (unsigned long)reason);
    }
    return 0;
}

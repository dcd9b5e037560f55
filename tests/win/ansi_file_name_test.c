/* The rows of a cases file (tests/win/ansi_name_cases.sh) through the kit's C helpers with UTF-16
 * names (qzsetup_wide.h, over QzSetupAnsiFileName) and QZSETUP.dll, as a C host asks them.
 *
 *   ansi_file_name_test CASES_FILE ROOT LOG_FILE
 *
 * The rows' relative names are relative to ROOT, the current folder while they run. Prints "acp<TAB>GetACP", then "name<TAB>answer<TAB>reason" for each row; the script checks them
 * against the table. Before each row it writes "qzsetup: row NAME" to the log, so that the script
 * can act while a row runs. Plain C, so that the headers are built as the C examples build them. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "cases_line.h"
#include "qzsetup.h"
#include "qzsetup_wide.h"

enum { CASES_SIZE = 1 << 17, NAME_UNITS = 4096 };

/* One row's answer, with its reason in *reason; a field that is not UTF-8 is the row's failure. */
static INT_PTR RunRow(QZSETUP_API_PROC api, char *fields[CASES_FIELDS], DWORD *reason)
{
    static wchar_t wide[3][NAME_UNITS];
    INT_PTR answer;
    int i;

    for (i = 0; i < 3; i++)
        if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, fields[2 + i], -1, wide[i],
                                NAME_UNITS) == 0) {
            *reason = GetLastError();
            return -1;
        }
    if (strcmp(fields[1], "text") == 0 || strcmp(fields[1], "marker") == 0)
        answer = QzSetupFileHasTextW(api, wide[0], wide[1]);
    else if (strcmp(fields[1], "find") == 0)
        answer = (INT_PTR)QzSetupFindWindowW(api, wide[0], wide[1]);
    else if (strcmp(fields[1], "wait") == 0)
        answer = QzSetupWaitWindowClosedW(api, wide[0], wide[1], (DWORD)atol(fields[4]));
    else if (strcmp(fields[1], "ask") == 0)
        answer = QzSetupAskToCloseWindowW(api, NULL, wide[0], wide[1], L"Close it", L"Test",
                                          (DWORD)atol(fields[4]), 1);
    else if (strcmp(fields[1], "ask-ui") == 0) /* someone to answer the box: not silent */
        answer = QzSetupAskToCloseWindowW(api, NULL, wide[0], wide[1], L"Close it",
                                          L"QzSetup ask test", (DWORD)atol(fields[4]), 0);
    else
        return -2;
    *reason = GetLastError();
    return answer;
}

int wmain(int argc, wchar_t **argv)
{
    static char cases[CASES_SIZE];
    HANDLE file;
    DWORD size = 0;
    HMODULE dll;
    QZSETUP_API_PROC api;
    FILE *log;
    char *line;
    char *next;

    if (argc != 4) {
        fprintf(stderr, "usage: ansi_file_name_test CASES_FILE ROOT LOG_FILE\n");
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
    log = _wfopen(argv[3], L"w");
    dll = LoadLibraryA("QZSETUP.dll");
    api = dll != NULL ? (QZSETUP_API_PROC)(void *)GetProcAddress(dll, "qzSetupAPI") : NULL;
    if (api == NULL || log == NULL || !SetCurrentDirectoryW(argv[2])) {
        fprintf(stderr, "ansi_file_name_test: cannot load QZSETUP.dll, open the log or enter the "
                        "root (error %lu)\n",
                GetLastError());
        return 3;
    }

    printf("acp\t%u\n", GetACP());
    for (line = cases; *line != 0; line = next) {
        char *fields[CASES_FIELDS];
        DWORD reason = 0;
        INT_PTR answer;
        next = strchr(line, '\n');
        next = next != NULL ? (*next = 0, next + 1) : line + strlen(line);
        SplitFields(line, fields);
        fprintf(log, "qzsetup: row %s\n", fields[0]);
        fflush(log);
        answer = RunRow(api, fields, &reason);
        if (answer == -2)
            printf("%s\tunknown query %s\n", fields[0], fields[1]);
        else
            printf("%s\t%ld\t%lu\n", fields[0], (long)answer, (unsigned long)reason);
        fflush(stdout);
    }
    fclose(log);
    return 0;
}

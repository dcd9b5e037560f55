// A few lines of test harness for the Win32 test programs that run under Wine: each check prints what
// was expected and what came instead, a table row's checks are reported once at the row's own place,
// and main() ends with one summary line and the exit status.
#ifndef QZSETUP_WINE_CHECK_H
#define QZSETUP_WINE_CHECK_H

#include <stdio.h>
#include <windows.h>

#include "qzsetup.h"
#include "row_report.h"

static int checksPassed;
static int checksFailed;

#define CHECK_EQ(expected, got, ...)                                                            \
    do {                                                                                        \
        long long e_ = (long long)(expected), g_ = (long long)(got);                            \
        if (e_ == g_) {                                                                         \
            checksPassed++;                                                                     \
        } else {                                                                                \
            checksFailed++;                                                                     \
            printf("FAIL %s:%d: expected %lld, got %lld: ", __FILE__, __LINE__, e_, g_);        \
            printf(__VA_ARGS__);                                                                \
            printf("\n");                                                                       \
        }                                                                                       \
    } while (0)

// A row's checks: one check passed, or one failed, printed at the place where the row is written.
static void CheckRow(const RowName &row, const RowReport &report)
{
    if (report.Passed()) {
        checksPassed++;
        return;
    }
    checksFailed++;
    printf("FAIL %s:%d: %s:\n%s", row.file, row.line, RowTitle(row).c_str(), report.Lines().c_str());
}

static int CheckSummary(const char *program)
{
    printf("%s: %d checks passed, %d failed\n", program, checksPassed, checksFailed);
    fflush(stdout);
    return checksFailed == 0 && checksPassed > 0 ? 0 : 1;
}

// Loads QZSETUP.dll from the program's own folder and resolves the export by name; the ordinal must
// give the same function.
static QZSETUP_API_PROC LoadQzSetup(void)
{
    HMODULE module = LoadLibraryA("QZSETUP.dll");
    CHECK_EQ(1, module != NULL, "LoadLibraryA(QZSETUP.dll), error %lu", GetLastError());
    if (module == NULL)
        return NULL;
    FARPROC byName = GetProcAddress(module, "qzSetupAPI");
    FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(1));
    CHECK_EQ(1, byName != NULL, "qzSetupAPI resolved by name");
    CHECK_EQ((long long)(INT_PTR)byName, (long long)(INT_PTR)byOrdinal, "ordinal 1 is qzSetupAPI");
    return (QZSETUP_API_PROC)byName;
}

#endif

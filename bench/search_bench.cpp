// Win32 benchmark of command 1000, run under Wine by run-bench.sh: on one file, the rate at which a
// loop of 32,768-byte ReadFile calls delivers it (the ceiling), the rate of command 1000 through
// the export of QZSETUP.dll, and that of the literal byte-by-byte search per piece that the
// library used to do. Each figure is the best of several runs, in MB/s (10^6 bytes a second).
//   search_bench DLL FILE TEXT REPEATS  ->  "read dll literal answer"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "gate_phrase.h"
#include "literal_search.h"
#include "qzsetup.h"

namespace {

const DWORD CHUNK = 32768;
char block[CHUNK + 16];

double Now()
{
    static LARGE_INTEGER frequency;
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

HANDLE Open(const char *path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       NULL);
}

// Reads the whole file, and with a pattern searches each piece of each chunk the literal way;
// gives the bytes read, or -1 when the file cannot be opened. Stops at a match, as the library does.
long long ReadAll(const char *path, const char *pattern)
{
    HANDLE file = Open(path);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    long long total = 0;
    DWORD read = 0;
    while (ReadFile(file, block, CHUNK, &read, NULL) && read > 0) {
        total += read;
        if (pattern == NULL)
            continue;
        block[read] = '\0';
        const char *piece = block;
        int remaining = static_cast<int>(read);
        bool found = false;
        while (remaining > 0 && !found) {
            found = LiteralFind(piece, pattern) != NULL;
            int length = lstrlenA(piece);
            piece += length + 1;
            remaining -= length + 1;
        }
        if (found)
            break;
    }
    CloseHandle(file);
    return total;
}

long long FileSize(const char *path)
{
    HANDLE file = Open(path);
    LARGE_INTEGER size;
    size.QuadPart = -1;
    if (file != INVALID_HANDLE_VALUE) {
        GetFileSizeEx(file, &size);
        CloseHandle(file);
    }
    return size.QuadPart;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: search_bench DLL FILE TEXT REPEATS\n");
        return 2;
    }
    const char *path = argv[2];
    const char *text = argv[3];
    int repeats = atoi(argv[4]);
    HMODULE module = LoadLibraryA(argv[1]);
    QZSETUP_API_PROC api = module == NULL ? NULL : (QZSETUP_API_PROC)GetProcAddress(module, "qzSetupAPI");
    long long size = FileSize(path);
    if (api == NULL || size <= 0) {
        fprintf(stderr, "cannot load %s or read %s\n", argv[1], path);
        return 2;
    }
    char argument[400];
    snprintf(argument, sizeof argument, "%s,%s,%s", path, SEARCH_GATE_PHRASE, text);
    char spread[128];
    int length = 0;
    for (int i = 0; text[i] != '\0' && length < 125; i++) {
        if (i > 0)
            spread[length++] = ' ';
        spread[length++] = text[i];
    }
    spread[length] = '\0';

    double bestRead = 1e30, bestDll = 1e30, bestLiteral = 1e30;
    int answer = -1;
    for (int r = 0; r < repeats; r++) {
        double start = Now();
        if (ReadAll(path, NULL) != size)
            return 2;
        double read = Now() - start;
        start = Now();
        int32_t command = SETUP_CMD_FIND_TEXT;
        answer = api(0, &command, argument);
        double dll = Now() - start;
        bestRead = read < bestRead ? read : bestRead;
        bestDll = dll < bestDll ? dll : bestDll;
    }
    // The literal search is slow on some data; once is enough to show how slow.
    double start = Now();
    ReadAll(path, spread);
    bestLiteral = Now() - start;
    double mb = static_cast<double>(size) / 1e6;
    printf("%.0f %.0f %.0f %d\n", mb / bestRead, mb / bestDll, mb / bestLiteral, answer);
    return 0;
}

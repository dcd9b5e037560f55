// Win32 benchmark of command 1000, run under Wine by run-bench.sh: on one file, the rate at which a
// loop of ReadFile calls of the library's chunk size delivers it (the ceiling), the rate of command
// 1000 through the export of QZSETUP.dll, and that of the literal byte-by-byte search of each piece
// (literal_search.h). Each figure is the best of several runs, in MB/s (10^6 bytes a second). More
// DLLs (the bench's builds capped at one search kernel each) add a rate each, in order; each DLL is
// unloaded before the next is loaded, since all have the one module name.
//   search_bench DLL FILE TEXT REPEATS [DLL...]  ->  "read dll literal answer [rate...]"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "literal_search.h"
#include "qzsetup.h"
#include "search_cases.h"

namespace {

char block[SEARCH_BUFFER_SIZE];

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
    while (ReadFile(file, block, SEARCH_CHUNK_SIZE, &read, NULL) && read > 0) {
        total += read;
        if (pattern == NULL)
            continue;
        block[read] = '\0';
        if (LiteralFirstInChunk(block, static_cast<int>(read), pattern) >= 0)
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
    if (argc < 5) {
        fprintf(stderr, "usage: search_bench DLL FILE TEXT REPEATS [DLL...]\n");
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
    const std::string argument = std::string(path) + "," + search_cases::GATE + "," + text;
    const std::string spread = search_cases::Spread(text);

    double bestRead = 1e30, bestDll = 1e30, bestLiteral = 1e30;
    int answer = -1;
    for (int r = 0; r < repeats; r++) {
        double start = Now();
        if (ReadAll(path, NULL) != size)
            return 2;
        double read = Now() - start;
        start = Now();
        int32_t command = SETUP_CMD_FIND_TEXT;
        answer = api(0, &command, argument.c_str());
        double dll = Now() - start;
        bestRead = read < bestRead ? read : bestRead;
        bestDll = dll < bestDll ? dll : bestDll;
    }
    // The literal search is slow on some data; once is enough to show how slow.
    double start = Now();
    ReadAll(path, spread.c_str());
    bestLiteral = Now() - start;
    double mb = static_cast<double>(size) / 1e6;
    printf("%.0f %.0f %.0f %d", mb / bestRead, mb / bestDll, mb / bestLiteral, answer);
    FreeLibrary(module);
    for (int extra = 5; extra < argc; extra++) {
        HMODULE capped = LoadLibraryA(argv[extra]);
        QZSETUP_API_PROC search = capped == NULL ? NULL : (QZSETUP_API_PROC)GetProcAddress(capped, "qzSetupAPI");
        if (search == NULL) {
            fprintf(stderr, "cannot load %s\n", argv[extra]);
            return 2;
        }
        double best = 1e30;
        for (int r = 0; r < repeats; r++) {
            int32_t command = SETUP_CMD_FIND_TEXT;
            start = Now();
            if (search(0, &command, argument.c_str()) != answer)
                return 2;
            double took = Now() - start;
            best = took < best ? took : best;
        }
        printf(" %.0f", mb / best);
        FreeLibrary(capped);
    }
    printf("\n");
    return 0;
}

// Win32 program of bench/block_offsets.sh, built as a 32-bit and a 64-bit program: the rate at
// which a loop of ReadFile calls of the library's chunk size delivers one file into a buffer that
// begins each given number of bytes past a page boundary, the rounds taking the offsets in turn so
// that the machine's moods fall on all alike. What the search's read costs where the heap puts its
// block: the library reads each chunk into the start of its block.
//   read_offsets FILE ROUNDS OFFSET...  ->  "OFFSET RATE" lines, in MB/s (10^6 bytes a second)
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <vector>

#include "file_search.h"
#include "win_bench.h"

namespace {

using win_bench::Now;

// The seconds one pass over the file takes into buffer, or a negative number; bytes gets its size.
double Pass(const char *path, char *buffer, long long *bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                              NULL);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    const double start = Now();
    DWORD read = 0;
    *bytes = 0;
    while (ReadFile(file, buffer, SEARCH_CHUNK_SIZE, &read, NULL) && read > 0)
        *bytes += read;
    const double took = Now() - start;
    CloseHandle(file);
    return took;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: read_offsets FILE ROUNDS OFFSET...\n");
        return 2;
    }
    const int rounds = atoi(argv[2]);
    const int count = argc - 3;
    const DWORD page = 4096;
    // Pages of its own, so that every offset is from a page boundary.
    char *pages = static_cast<char *>(
        VirtualAlloc(NULL, 2 * page + SEARCH_BUFFER_SIZE, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (pages == NULL || rounds < 1)
        return 2;
    std::vector<double> best(count, 1e30);
    long long bytes = 0;
    for (int r = 0; r < rounds; r++) {
        for (int i = 0; i < count; i++) {
            const int offset = atoi(argv[3 + i]);
            if (offset < 0 || offset >= static_cast<int>(2 * page))
                return 2;
            const double took = Pass(argv[1], pages + offset, &bytes);
            if (took < 0 || bytes == 0)
                return 2;
            best[i] = took < best[i] ? took : best[i];
        }
    }
    for (int i = 0; i < count; i++)
        printf("%s %.0f\n", argv[3 + i], static_cast<double>(bytes) / 1e6 / best[i]);
    return 0;
}

// Win32 benchmark of command 1000, run under Wine by run-bench.sh, built as a 32-bit and a 64-bit
// program (one per Windows tree, each for the DLLs of its own bitness). On one file it measures the
// rate at which a loop of ReadFile calls of the library's chunk size delivers it (the ceiling), the
// fastest plain shift-or we have in that same loop (floor_shift_or.h: the floor every kernel should
// stay above, linear, no filter, the same cost whatever the data), and command 1000 through the
// export of each DLL named, reading included. The rounds take every measure in turn, so that the
// machine's moods fall on all alike; each figure is the best round, in MB/s (10^6 bytes a second).
// All DLLs have the one module name, so each is loaded for its measure and unloaded after it.
//   search_bench FILE TEXT ROUNDS DLL...  ->  "read floor answer rate..."
// Every DLL must give the answer the floor gives (an absent text: 0); else it exits with 2.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "floor_shift_or.h"
#include "qzsetup.h"
#include "search_cases.h"
#include "win_bench.h"

namespace {

char block[SEARCH_BUFFER_SIZE];

using win_bench::Now;
using win_bench::Open;

// The floor over one chunk; the state starts afresh with each chunk, as the library's matches
// never span a chunk boundary, and the pattern holds no NUL, so no match spans one.
class FloorSearch {
public:
    explicit FloorSearch(const std::string &pattern) : floor_(pattern) {}
    bool Search(const char *chunk, DWORD length) const
    {
        return floor_.Search(reinterpret_cast<const unsigned char *>(chunk), static_cast<int>(length));
    }

private:
    floor_search::Floor floor_;
};

// Reads the whole file a chunk at a time, searching each chunk with the shift-or when one is given;
// stops at a match, as the library does. Gives the bytes read, or -1.
template <typename Search> long long ReadAll(const char *path, const Search *search, bool *found)
{
    HANDLE file = Open(path);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    long long total = 0;
    DWORD read = 0;
    *found = false;
    while (ReadFile(file, block, SEARCH_CHUNK_SIZE, &read, NULL) && read > 0) {
        total += read;
        if (search != nullptr && search->Search(block, read)) {
            *found = true;
            break;
        }
    }
    CloseHandle(file);
    return total;
}

// The floor's time over the file.
double FloorSeconds(const char *path, const FloorSearch &floor, bool *found)
{
    const double start = Now();
    ReadAll(path, &floor, found);
    return Now() - start;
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

// Command 1000 once through the DLL at path; the seconds it took, or a negative number when the DLL
// cannot be loaded. The answer is left in answer.
double DllSeconds(const char *dll, const std::string &argument, int32_t *answer)
{
    HMODULE module = NULL;
    QZSETUP_API_PROC api = win_bench::LoadApi(dll, &module);
    if (api == NULL)
        return -1;
    int32_t command = SETUP_CMD_FIND_TEXT;
    const double start = Now();
    *answer = api(0, &command, argument.c_str());
    const double took = Now() - start;
    FreeLibrary(module);
    return took;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: search_bench FILE TEXT ROUNDS DLL...\n");
        return 2;
    }
    const char *path = argv[1];
    const char *text = argv[2];
    const int rounds = atoi(argv[3]);
    const int dlls = argc - 4;
    const long long size = FileSize(path);
    const std::string spread = search_cases::Spread(text);
    if (size <= 0 || spread.empty() || spread.size() > 64 || rounds < 1) {
        fprintf(stderr, "cannot read %s, or the text is empty or too long\n", path);
        return 2;
    }
    const std::string argument = win_bench::FindTextArgument(path, text);
    __builtin_cpu_init();
    const FloorSearch floorSearch(spread);

    double bestRead = 1e30, bestFloor = 1e30;
    std::vector<double> best(dlls, 1e30);
    bool found = false;
    for (int r = 0; r < rounds; r++) {
        double start = Now();
        if (ReadAll<FloorSearch>(path, nullptr, &found) != size)
            return 2;
        const double read = Now() - start;
        bestRead = read < bestRead ? read : bestRead;
        const double floor = FloorSeconds(path, floorSearch, &found);
        bestFloor = floor < bestFloor ? floor : bestFloor;
        for (int d = 0; d < dlls; d++) {
            int32_t answer = -1;
            const double took = DllSeconds(argv[4 + d], argument, &answer);
            if (took < 0) {
                fprintf(stderr, "cannot load %s\n", argv[4 + d]);
                return 2;
            }
            if (answer != (found ? 1 : 0)) {
                fprintf(stderr, "%s answered %d where the shift-or found %s\n", argv[4 + d], answer,
                        found ? "the text" : "nothing");
                return 2;
            }
            best[d] = took < best[d] ? took : best[d];
        }
    }
    const double mb = static_cast<double>(size) / 1e6;
    printf("%.0f %.0f %d", mb / bestRead, mb / bestFloor, found ? 1 : 0);
    for (int d = 0; d < dlls; d++)
        printf(" %.0f", mb / best[d]);
    printf("\n");
    return 0;
}

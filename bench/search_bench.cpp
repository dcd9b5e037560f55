// Win32 benchmark of command 1000, run under Wine by run-bench.sh, built as a 32-bit and a 64-bit
// program (one per Windows tree, each for the DLLs of its own bitness). On one file it measures the
// rate at which a loop of ReadFile calls of the library's chunk size delivers it (the ceiling), a
// plain byte-wise shift-or in that same loop (the floor every kernel should stay above: linear, no
// filter, one step a byte), and command 1000 through the export of each DLL named, reading
// included. The rounds take every measure in turn, so that the machine's moods fall on all alike;
// each figure is the best round, in MB/s (10^6 bytes a second). All DLLs have the one module name,
// so each is loaded for its measure and unloaded after it.
//   search_bench FILE TEXT ROUNDS DLL...  ->  "read floor answer rate..."
// Every DLL must give the answer the floor gives (an absent text: 0); else it exits with 2.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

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

// Shift-or over one chunk, one byte a step, in the narrowest word that holds the pattern: bit q of
// the state is 0 while the last q + 1 bytes equal the pattern's first q + 1. The pattern holds no
// NUL, so a NUL sets every bit and no match spans one; the state starts afresh with each chunk, as
// the library's matches never span a chunk boundary.
template <typename State> class ShiftOr {
public:
    explicit ShiftOr(const std::string &pattern) : found_(State(1) << (pattern.size() - 1))
    {
        for (State &mask : masks_)
            mask = ~State(0);
        for (size_t q = 0; q < pattern.size(); q++)
            masks_[static_cast<unsigned char>(pattern[q])] &= ~(State(1) << q);
    }
    bool Search(const char *chunk, DWORD length) const
    {
        State state = ~State(0);
        for (DWORD i = 0; i < length; i++) {
            state = (state << 1) | masks_[static_cast<unsigned char>(chunk[i])];
            if ((state & found_) == 0)
                return true;
        }
        return false;
    }

private:
    State masks_[256];
    State found_;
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

// The floor's time over the file, with the 32-bit state for spread texts that fit it.
double FloorSeconds(const char *path, const std::string &spread, bool *found)
{
    static const ShiftOr<uint32_t> narrow(spread.size() <= 32 ? spread : std::string("x"));
    static const ShiftOr<uint64_t> wide(spread);
    const double start = Now();
    if (spread.size() <= 32)
        ReadAll(path, &narrow, found);
    else
        ReadAll(path, &wide, found);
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
    HMODULE module = LoadLibraryA(dll);
    QZSETUP_API_PROC api = module == NULL ? NULL : (QZSETUP_API_PROC)GetProcAddress(module, "qzSetupAPI");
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
    const std::string argument = std::string(path) + "," + search_cases::GATE + "," + text;

    double bestRead = 1e30, bestFloor = 1e30;
    std::vector<double> best(dlls, 1e30);
    bool found = false;
    for (int r = 0; r < rounds; r++) {
        double start = Now();
        if (ReadAll<ShiftOr<uint32_t>>(path, nullptr, &found) != size)
            return 2;
        const double read = Now() - start;
        bestRead = read < bestRead ? read : bestRead;
        const double floor = FloorSeconds(path, spread, &found);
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

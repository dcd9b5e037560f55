// Win32 benchmark of command 1000 on small files, run under Wine by small_files.sh, built as a
// 32-bit and a 64-bit program like search_bench. On a file of a few KB a call costs mostly what
// opening and closing it costs, so a call is timed whole, many times over: the bare loop that opens
// the file, reads it to its end a chunk at a time with ReadFile and closes it (the ceiling), against
// command 1000 through the export of each DLL named, all loaded at once from their own folders. A
// round times a batch of calls of each in turn, in an order that turns with the round, so that the
// machine's moods and the order fall on all alike; each figure is the best batch, in microseconds
// a call.
//   small_files_bench FILE TEXT ROUNDS CALLS DLL...  ->  "bare dll..."
// Every DLL must answer 0 with no reason (the text is absent, the file searched to its end); else it
// exits with 2.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qzsetup.h"
#include "search_cases.h"
#include "win_bench.h"

namespace {

char block[SEARCH_BUFFER_SIZE];

using win_bench::Now;

// Opens, reads and closes the file as the command does, without the search; the bytes read, or -1.
long long BareCall(const char *path)
{
    HANDLE file = win_bench::Open(path);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    long long total = 0;
    DWORD read = 0;
    while (ReadFile(file, block, SEARCH_CHUNK_SIZE, &read, NULL) && read > 0)
        total += read;
    CloseHandle(file);
    return total;
}

// The microseconds a call of the bare loop took, over calls calls; negative when a read failed.
double BareMicroseconds(const char *path, int calls)
{
    long long bytes = 0;
    const double start = Now();
    for (int c = 0; c < calls; c++)
        bytes |= BareCall(path) < 0 ? -1 : 0;
    const double took = Now() - start;
    return bytes < 0 ? -1 : 1e6 * took / calls;
}

// The microseconds a call of command 1000 through api took, over calls calls; the answers, or'ed,
// are left in answers, and the reason of the last call in reason.
double DllMicroseconds(QZSETUP_API_PROC api, const std::string &argument, int calls, int32_t *answers,
                       DWORD *reason)
{
    int32_t command = SETUP_CMD_FIND_TEXT;
    *answers = 0;
    const double start = Now();
    for (int c = 0; c < calls; c++) {
        command = SETUP_CMD_FIND_TEXT;
        *answers |= api(0, &command, argument.c_str());
    }
    const double took = Now() - start;
    *reason = GetLastError();
    return 1e6 * took / calls;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 6) {
        fprintf(stderr, "usage: small_files_bench FILE TEXT ROUNDS CALLS DLL...\n");
        return 2;
    }
    const char *path = argv[1];
    const char *text = argv[2];
    const int rounds = atoi(argv[3]);
    const int calls = atoi(argv[4]);
    const int dlls = argc - 5;
    if (rounds < 1 || calls < 1 || BareCall(path) < 0) {
        fprintf(stderr, "cannot read %s, or no rounds or calls\n", path);
        return 2;
    }
    // The DLLs share one module name; a loader that took a second path for a module already loaded
    // (Wine loads each from its own) would time one DLL under several names, so that ends the run.
    std::vector<QZSETUP_API_PROC> apis;
    for (int d = 0; d < dlls; d++) {
        HMODULE module = NULL;
        apis.push_back(win_bench::LoadApi(argv[5 + d], &module));
        if (apis.back() == NULL) {
            fprintf(stderr, "cannot load %s\n", argv[5 + d]);
            return 2;
        }
        for (int e = 0; e < d; e++) {
            if (apis[e] == apis[d]) {
                fprintf(stderr, "%s and %s loaded as one module\n", argv[5 + e], argv[5 + d]);
                return 2;
            }
        }
    }
    const std::string argument = win_bench::FindTextArgument(path, text);
    // best[0] is the bare loop's, best[1 + d] the DLL's.
    std::vector<double> best(1 + dlls, 1e30);
    for (int r = 0; r < rounds; r++) {
        for (int turn = 0; turn <= dlls; turn++) {
            const int m = (turn + r) % (1 + dlls);
            double took = 0;
            if (m == 0) {
                took = BareMicroseconds(path, calls);
                if (took < 0)
                    return 2;
            } else {
                int32_t answers = -1;
                DWORD reason = 0;
                took = DllMicroseconds(apis[m - 1], argument, calls, &answers, &reason);
                if (answers != 0 || reason != 0) {
                    fprintf(stderr, "%s on %s, the text \"%s\": expected the answer 0 with the reason 0, got %d with %lu\n",
                            argv[4 + m], path, text, static_cast<int>(answers), static_cast<unsigned long>(reason));
                    return 2;
                }
            }
            best[m] = took < best[m] ? took : best[m];
        }
    }
    for (int m = 0; m <= dlls; m++)
        printf(m == 0 ? "%.2f" : " %.2f", best[m]);
    printf("\n");
    return 0;
}

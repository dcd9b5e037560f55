// The host microbench (make microbench, bench/microbench.sh): one search kernel on one workload,
// over chunks in memory, without Wine, for working on a stage. Built over the stand-in like the
// unit tests, from the same kernel files with the same instructions as the DLL's; the i686 tree
// builds it as a 32-bit program.
//   microbench LEVEL FAMILY SPREAD-LENGTH SEED MEGABYTES ROUNDS [TEXT]
// LEVEL is a SEARCH_LEVEL_ number; FAMILY a name of workloads.h; TEXT, where given, replaces the
// text the family makes (the table's kinds need one). Prints the read's rate and the search's, in
// GB/s (10^9 bytes a second), the search's ratio to the read, and the search alone (the time beyond
// the read) in GB/s and in time-stamp counter ticks a byte. Exits with 2 on a bad argument or
// where the search finds the text, which the data never holds.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "measure.h"
#include "workloads.h"

int main(int argc, char **argv)
{
    if (argc != 7 && argc != 8) {
        fprintf(stderr, "usage: microbench LEVEL FAMILY SPREAD-LENGTH SEED MEGABYTES ROUNDS [TEXT]\n");
        return 2;
    }
    const int level = atoi(argv[1]);
    const std::string family = argv[2];
    const int length = atoi(argv[3]);
    const uint32_t seed = static_cast<uint32_t>(strtoul(argv[4], nullptr, 10));
    const long megabytes = atol(argv[5]);
    const int rounds = atoi(argv[6]);
    if (level < SEARCH_LEVEL_PORTABLE || level > BestSearchLevel()) {
        fprintf(stderr, "kernel level %d: this processor runs levels 0 to %d\n", level, BestSearchLevel());
        return 2;
    }
    if (argc == 7 && (length < 1 || length > SPREAD_TEXT_LONGEST || length % 2 == 0)) {
        fprintf(stderr, "spread length %d: a spread text's length is odd, 1 to %d\n", length,
                SPREAD_TEXT_LONGEST);
        return 2;
    }
    if (megabytes < 1 || rounds < 1) {
        fprintf(stderr, "at least one megabyte and one round\n");
        return 2;
    }
    const std::string text = argc == 8 ? std::string(argv[7]) : workloads::FamilyText(family, length, seed);
    const std::string spread = workloads::Spread(text);
    if (text.empty() || static_cast<int>(spread.size()) > SPREAD_TEXT_LONGEST) {
        fprintf(stderr, "the text is empty or longer than %d characters spread\n", SPREAD_TEXT_LONGEST);
        return 2;
    }
    std::string data;
    if (!workloads::MakeData(family, text, seed, static_cast<size_t>(megabytes) * 1000000, data)) {
        fprintf(stderr, "%s: no such workload\n", family.c_str());
        return 2;
    }
    measure::Times read, search;
    bool found = false;
    measure::Measure(data, spread, level, rounds, read, search, found);
    if (found) {
        fprintf(stderr, "the search found the text, which the data does not hold\n");
        return 2;
    }
    const double bytes = static_cast<double>(data.size());
    const double alone = search.seconds - read.seconds;
    printf("text \"%s\" (%d spread), %ld MB, %d-bit program, best of %d rounds\n", text.c_str(),
           static_cast<int>(spread.size()), megabytes, static_cast<int>(8 * sizeof(void *)), rounds);
    printf("read          %6.2f GB/s\n", bytes / read.seconds / 1e9);
    printf("read+search   %6.2f GB/s  %.2f of the read\n", bytes / search.seconds / 1e9, read.seconds / search.seconds);
    printf("search alone  %6.2f GB/s  %.2f ticks a byte\n", alone > 0 ? bytes / alone / 1e9 : 0.0,
           (search.ticks - read.ticks) / bytes);
    return 0;
}

// Writes one bench file (a host program of the bench, built in the host tree by run-bench.sh): a
// kind of the bench's table or a family of the hunt, as workloads.h makes it, of the given size. A
// family makes its own text from the spread length and the seed, which it prints, so that the
// caller searches for that text.
//   make_workload KIND MEGABYTES FILE [SPREAD-LENGTH SEED]   ->  the text, on a line of its own
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "workloads.h"

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 6) {
        fprintf(stderr, "usage: make_workload KIND MEGABYTES FILE [SPREAD-LENGTH SEED]\n");
        return 2;
    }
    const std::string kind = argv[1];
    const long long size = atoll(argv[2]) * 1000000LL;
    const int length = argc == 6 ? atoi(argv[4]) : 1;
    const uint32_t seed = argc == 6 ? static_cast<uint32_t>(strtoul(argv[5], nullptr, 10)) : 0;
    if (length < 1 || length > SPREAD_TEXT_LONGEST || length % 2 == 0) {
        fprintf(stderr, "spread length %d: odd, 1 to %d\n", length, SPREAD_TEXT_LONGEST);
        return 2;
    }
    const std::string text = workloads::FamilyText(kind, length, seed);
    std::string data;
    if (!workloads::MakeData(kind, text, seed, static_cast<size_t>(size), data)) {
        fprintf(stderr, "%s: no such kind\n", kind.c_str());
        return 2;
    }
    FILE *out = fopen(argv[3], "wb");
    if (out == NULL)
        return 2;
    const bool written = fwrite(data.data(), 1, data.size(), out) == data.size();
    if (fclose(out) != 0 || !written)
        return 1;
    if (workloads::IsFamily(kind))
        printf("%s\n", text.c_str());
    return 0;
}

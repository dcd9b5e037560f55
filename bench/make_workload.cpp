// Writes one bench file (a host program of the bench, built in the host tree by run-bench.sh): a
// kind of the bench's table or a family of the hunt, as workloads.h makes it, of the given size. A
// family makes its data over a text, its own from the spread length and the seed or the one given
// (as the microbench's TEXT), and prints it, so that the caller searches for that text; a kind of
// the table makes the same bytes whatever text is given, and prints nothing.
//   make_workload KIND MEGABYTES FILE [SPREAD-LENGTH SEED [TEXT]]  ->  a family's text, on a line
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "workloads.h"

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 6 && argc != 7) {
        fprintf(stderr, "usage: make_workload KIND MEGABYTES FILE [SPREAD-LENGTH SEED [TEXT]]\n");
        return 2;
    }
    const std::string kind = argv[1];
    const long long size = atoll(argv[2]) * 1000000LL;
    const int length = argc >= 6 ? atoi(argv[4]) : 1;
    const uint32_t seed = argc >= 6 ? static_cast<uint32_t>(strtoul(argv[5], nullptr, 10)) : 0;
    const std::string text = argc == 7 ? std::string(argv[6]) : workloads::FamilyText(kind, length, seed);
    const int spread = static_cast<int>(workloads::Spread(text).size());
    if (argc != 7 && (length < 1 || length > SPREAD_TEXT_LONGEST || length % 2 == 0)) {
        fprintf(stderr, "spread length %d: odd, 1 to %d\n", length, SPREAD_TEXT_LONGEST);
        return 2;
    }
    if (text.empty() || spread > SPREAD_TEXT_LONGEST) {
        fprintf(stderr, "the text is empty or longer than %d characters spread\n", SPREAD_TEXT_LONGEST);
        return 2;
    }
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

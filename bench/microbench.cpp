// The host microbench (make microbench, bench/microbench.sh): one search kernel on one workload,
// over chunks in memory, without Wine, for working on a stage. Built over the stand-in like the
// unit tests, from the same kernel files with the same instructions as the DLL's; the i686 tree
// builds it as a 32-bit program.
//   microbench LEVEL FAMILY SPREAD-LENGTH SEED MEGABYTES ROUNDS ENTRIES [TEXT]
// LEVEL is a SEARCH_LEVEL_ number; FAMILY a name of workloads.h; ENTRIES a comma-separated list of
// how the chunks begin, each measured in turn within every round: "chain", the chain's own choice;
// "steady", the same without the retry of the cheaper stages; or a stage's name (STAGE_NAMES),
// where every chunk begins. TEXT, where given, replaces the text the family makes (the table's
// kinds need one). Prints the read's rate; for each entry the search's rate in GB/s (10^9 bytes a
// second), its ratio to the read, and the search alone (the time beyond the read) in GB/s and in
// time-stamp counter ticks a byte, the same timed around each chunk's search alone (the best
// round's, with no copy in it: finer for a fast search), then the last round's chunks by the stage
// each began and ended in, with the ticks a byte of their searches. Exits with 2 on a bad argument
// or where the search finds the text, which the data never holds.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "measure.h"
#include "workloads.h"

namespace {

// The stages by the names ENTRIES takes, in the chain's order (SearchChain in stage_chain.h).
const char *const STAGE_NAMES[] = {"sampling", "rare-byte", "rare-pair", "learning-pair", "wide", "gap", "shift-or"};
static_assert(sizeof STAGE_NAMES / sizeof STAGE_NAMES[0] == measure::STAGE_COUNT, "a name for every stage");

// The steering an entry's name gives: false for a name that is none.
bool EntrySteering(const std::string &name, measure::Steering &steering)
{
    steering.retry = name != "steady";
    if (name == "chain" || name == "steady")
        return true;
    for (int stage = 0; stage < measure::STAGE_COUNT; stage++) {
        if (name == STAGE_NAMES[stage]) {
            steering.entry = stage;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 8 && argc != 9) {
        fprintf(stderr, "usage: microbench LEVEL FAMILY SPREAD-LENGTH SEED MEGABYTES ROUNDS ENTRIES [TEXT]\n");
        return 2;
    }
    const int level = atoi(argv[1]);
    const std::string family = argv[2];
    const int length = atoi(argv[3]);
    const uint32_t seed = static_cast<uint32_t>(strtoul(argv[4], nullptr, 10));
    const long megabytes = atol(argv[5]);
    const int rounds = atoi(argv[6]);
    std::vector<std::string> entries;
    std::vector<measure::Steering> steerings;
    for (std::string list = argv[7]; !list.empty();) {
        const size_t comma = list.find(',');
        entries.push_back(list.substr(0, comma));
        list = comma == std::string::npos ? "" : list.substr(comma + 1);
        steerings.emplace_back();
        if (!EntrySteering(entries.back(), steerings.back())) {
            fprintf(stderr, "entry %s: chain, steady or a stage:", entries.back().c_str());
            for (const char *name : STAGE_NAMES)
                fprintf(stderr, " %s", name);
            fprintf(stderr, "\n");
            return 2;
        }
    }
    if (entries.empty()) {
        fprintf(stderr, "no entry: chain, steady or a stage\n");
        return 2;
    }
    if (level < SEARCH_LEVEL_PORTABLE || level > BestSearchLevel()) {
        fprintf(stderr, "kernel level %d: this processor runs levels 0 to %d\n", level, BestSearchLevel());
        return 2;
    }
    if (argc == 8 && (length < 1 || length > SPREAD_TEXT_LONGEST || length % 2 == 0)) {
        fprintf(stderr, "spread length %d: a spread text's length is odd, 1 to %d\n", length,
                SPREAD_TEXT_LONGEST);
        return 2;
    }
    if (megabytes < 1 || rounds < 1) {
        fprintf(stderr, "at least one megabyte and one round\n");
        return 2;
    }
    const std::string text = argc == 9 ? std::string(argv[8]) : workloads::FamilyText(family, length, seed);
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
    measure::Times read;
    std::vector<measure::Times> searches(entries.size());
    bool found = false;
    measure::MeasureSteered(data, spread, level, rounds, read, steerings.data(), searches.data(),
                            static_cast<int>(entries.size()), found);
    if (found) {
        fprintf(stderr, "the search found the text, which the data does not hold\n");
        return 2;
    }
    const double bytes = static_cast<double>(data.size());
    printf("text \"%s\" (%d spread), %ld MB, %d-bit program, best of %d rounds\n", text.c_str(),
           static_cast<int>(spread.size()), megabytes, static_cast<int>(8 * sizeof(void *)), rounds);
    printf("read          %6.2f GB/s\n", bytes / read.seconds / 1e9);
    for (size_t i = 0; i < entries.size(); i++) {
        const measure::Times &search = searches[i];
        const measure::Steering &steering = steerings[i];
        const double alone = search.seconds - read.seconds;
        if (entries.size() > 1)
            printf("entry %s\n", entries[i].c_str());
        printf("read+search   %6.2f GB/s  %.2f of the read\n", bytes / search.seconds / 1e9,
               read.seconds / search.seconds);
        printf("search alone  %6.2f GB/s  %.2f ticks a byte\n", alone > 0 ? bytes / alone / 1e9 : 0.0,
               (search.ticks - read.ticks) / bytes);
        printf("each chunk's search timed alone: %.3f ticks a byte\n", steering.best / bytes);
        printf("chunks by the stage they began in and the one they ended in:\n");
        for (int begun = 0; begun < measure::STAGE_COUNT; begun++) {
            for (int ended = 0; ended < measure::STAGE_COUNT; ended++) {
                const long chunks = steering.chunks[begun][ended];
                if (chunks != 0)
                    printf("  %-13s -> %-13s %6ld chunks  %.2f ticks a byte\n", STAGE_NAMES[begun],
                           STAGE_NAMES[ended], chunks, steering.ticks[begun][ended] / steering.bytes[begun][ended]);
            }
        }
    }
    return 0;
}

// The hunt for the slowest input (host program, run by make bench for each width): the families of
// workloads.h over every spread length, each kernel searching each input in memory as the
// microbench does, then, while time is left, inputs near the slowest found so far. Prints, per
// kernel, the slowest inputs found, slowest first, with the rate of the copy and the search in GB/s;
// then the slowest input of each family for the last level named (the fastest kernel, which the
// DLL takes where it can):
//   hunt SECONDS MEGABYTES FINALISTS SEED LEVEL...  ->  "slowest LEVEL FAMILY LENGTH SEED RATE" lines,
//                                                       then "family FAMILY LENGTH SEED RATE" lines
// The rates are the host's, only to rank inputs (all of one size, so the slowest search is the
// slowest rate, without the read's noise in it): make bench measures the finalists through the
// DLLs under Wine.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "measure.h"
#include "workloads.h"

namespace {

// The rounds of a first look at an input, and of the second look at the slowest before they are
// ranked: the first ranks hundreds of inputs, the second the few that count.
const int FIRST_ROUNDS = 2;
const int SECOND_ROUNDS = 5;

struct Input {
    int family;
    int length;
    uint32_t seed;
};

struct Found {
    Input input;
    double rate; // GB/s
};

bool Same(const Input &a, const Input &b)
{
    return a.family == b.family && a.length == b.length && a.seed == b.seed;
}

// The rate of the copy and the search for each level on the input: false where a search found the
// text, which would be a fault of the search, since the data never holds it.
bool Rates(const Input &input, size_t bytes, const std::vector<int> &levels, int rounds, std::vector<double> &rates)
{
    const std::string family = workloads::HUNT_FAMILIES[input.family];
    const std::string text = workloads::FamilyText(family, input.length, input.seed);
    std::string data;
    workloads::MakeData(family, text, input.seed, bytes, data);
    rates.clear();
    for (int level : levels) {
        measure::Times read, search;
        bool found = false;
        measure::Measure(data, workloads::Spread(text), level, rounds, read, search, found);
        if (found) {
            fprintf(stderr, "level %d found the text of %s %d %u, which the data does not hold\n", level,
                    family.c_str(), input.length, input.seed);
            return false;
        }
        rates.push_back(static_cast<double>(bytes) / search.seconds / 1e9);
    }
    return true;
}

// Keeps the slowest per level, at most keep of them, one entry an input.
void Record(std::vector<Found> &slowest, const Input &input, double rate, size_t keep)
{
    for (Found &found : slowest) {
        if (Same(found.input, input)) {
            found.rate = rate > found.rate ? rate : found.rate; // the best look counts
            return;
        }
    }
    slowest.push_back({input, rate});
    for (size_t i = slowest.size() - 1; i > 0 && slowest[i].rate < slowest[i - 1].rate; i--)
        std::swap(slowest[i], slowest[i - 1]);
    if (slowest.size() > keep)
        slowest.pop_back();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 6) {
        fprintf(stderr, "usage: hunt SECONDS MEGABYTES FINALISTS SEED LEVEL...\n");
        return 2;
    }
    const double seconds = atof(argv[1]);
    const size_t bytes = static_cast<size_t>(atol(argv[2])) * 1000000;
    const int finalists = atoi(argv[3]);
    workloads::Random random(static_cast<uint32_t>(strtoul(argv[4], nullptr, 10)));
    std::vector<int> levels;
    for (int i = 5; i < argc; i++) {
        levels.push_back(atoi(argv[i]));
        if (levels.back() < SEARCH_LEVEL_PORTABLE || levels.back() > BestSearchLevel()) {
            fprintf(stderr, "kernel level %d: this processor runs levels 0 to %d\n", levels.back(), BestSearchLevel());
            return 2;
        }
    }
    if (bytes == 0 || finalists < 1)
        return 2;
    const size_t keep = 4 * static_cast<size_t>(finalists);
    std::vector<std::vector<Found>> slowest(levels.size());
    std::vector<std::vector<Found>> families(workloads::HUNT_FAMILY_COUNT);
    std::vector<double> rates;
    const double start = measure::Now();
    auto look = [&](const Input &input) {
        if (!Rates(input, bytes, levels, FIRST_ROUNDS, rates))
            exit(1);
        for (size_t k = 0; k < levels.size(); k++)
            Record(slowest[k], input, rates[k], keep);
        Record(families[input.family], input, rates.back(), 1);
    };
    // Every family at every length once, whatever the time allows: the hunt's floor.
    for (int family = 0; family < workloads::HUNT_FAMILY_COUNT; family++) {
        for (int length = 1; length <= SPREAD_TEXT_LONGEST; length += 2)
            look({family, length, random.Next() % workloads::SEED_VARIANTS});
    }
    // Then inputs near the slowest of a level: another seed, a length one letter off, or now and
    // then any input at all.
    while (measure::Now() - start < seconds) {
        const std::vector<Found> &list = slowest[random.Below(static_cast<int>(levels.size()))];
        Input input = list[random.Below(static_cast<int>(list.size()))].input;
        const int move = random.Below(8);
        if (move < 4) {
            input.seed = random.Next() % workloads::SEED_VARIANTS;
        } else if (move < 7) {
            input.length += random.Below(2) == 0 ? -2 : 2;
            if (input.length < 1 || input.length > SPREAD_TEXT_LONGEST)
                continue;
        } else {
            input = {random.Below(workloads::HUNT_FAMILY_COUNT), 1 + 2 * random.Below(SPREAD_TEXT_LONGEST / 2 + 1),
                     random.Next() % workloads::SEED_VARIANTS};
        }
        look(input);
    }
    // The slowest looked at again, longer, each level on its own, before they are ranked.
    for (size_t k = 0; k < levels.size(); k++) {
        std::vector<Found> again;
        const std::vector<int> level = {levels[k]};
        for (const Found &found : slowest[k]) {
            if (!Rates(found.input, bytes, level, SECOND_ROUNDS, rates))
                return 1;
            Record(again, found.input, rates[0], keep);
        }
        for (int i = 0; i < finalists && i < static_cast<int>(again.size()); i++)
            printf("slowest %d %s %d %u %.2f\n", levels[k], workloads::HUNT_FAMILIES[again[i].input.family],
                   again[i].input.length, again[i].input.seed, again[i].rate);
    }
    for (const std::vector<Found> &family : families) {
        printf("family %s %d %u %.2f\n", workloads::HUNT_FAMILIES[family[0].input.family], family[0].input.length,
               family[0].input.seed, family[0].rate);
    }
    return 0;
}

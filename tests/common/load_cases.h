// The files and searches that the load tests (many threads at once, on the host and under Wine)
// share, with the answer each search must give whichever thread makes it.
#ifndef QZSETUP_LOAD_CASES_H
#define QZSETUP_LOAD_CASES_H

#include <stdint.h>
#include <string>
#include <vector>

#include "qzsetup.h"
#include "search_cases.h"

namespace load_cases {

struct LoadFile {
    const char *name;
    std::string content;
};

struct Call {
    int32_t code;
    std::string text;
    int32_t expected;
};

// Found in the second chunk; found after a NUL in the first; absent, as a NUL interrupts it.
inline std::vector<LoadFile> Files()
{
    return {
        {"second-chunk.bin", std::string(search_cases::CHUNK, 'x') + "R e a d y"},
        {"first-chunk.bin", std::string("abc\0R e a d y", 13)},
        {"without.bin", std::string("R e a d\0y", 9)},
    };
}

// The searches of Files(), given the paths they were written to, in the same order.
inline std::vector<Call> SearchCalls(const std::vector<std::string> &paths)
{
    const std::string gate = std::string(",") + search_cases::GATE + ",";
    return {
        {SETUP_CMD_FIND_TEXT, paths[0] + gate + "Ready", 1},
        {SETUP_CMD_FIND_TEXT, paths[1] + gate + "Ready", 1},
        {SETUP_CMD_FIND_TEXT, paths[2] + gate + "Ready", 0},
        {SETUP_CMD_FIND_TEXT, paths[1] + "," + search_cases::WrongGate() + ",Ready", 0},
    };
}

} // namespace load_cases

#endif

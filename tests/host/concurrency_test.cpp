// Many threads calling both commands at once on the same files and the same windows. The library
// keeps nothing between calls, so every answer must be the one a lone caller gets; under
// ThreadSanitizer this is also the check that no call touches shared memory unguarded.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host_control.h"
#include "qzsetup.h"
#include "search_cases.h"
#include "temp_folder.h"

namespace {

using search_cases::CHUNK;
using search_cases::GATE;

const int THREADS = 16;
const int ROUNDS = 150; // each round makes one call of each kind below

const HostWindowSpec WINDOWS[] = {
    {"Notepad", "Untitled - Notepad", 0x100},
    {"QzClass", "", 0x200},
    {"QzClass", "Second", 0x300},
};

struct Call {
    int32_t code;
    std::string text;
    int32_t expected;
};

// What went wrong on one thread: how often, and the first case, for the message.
struct Mismatches {
    int count = 0;
    std::string first;
};

void CallRepeatedly(const std::vector<Call> &calls, Mismatches *out)
{
    for (int round = 0; round < ROUNDS; round++) {
        for (const Call &call : calls) {
            int32_t command = call.code;
            int32_t answer = qzSetupAPI(0, &command, call.text.c_str());
            if (answer != call.expected || command != answer) {
                if (out->count++ == 0)
                    out->first = "[" + call.text + "] expected " + std::to_string(call.expected) +
                                 ", got " + std::to_string(answer) + " (command value " +
                                 std::to_string(command) + ")";
            }
        }
    }
}

TEST(Concurrency, ManyThreadsBothCommandsSharedFilesAndWindows)
{
    TempFolder folder;
    const std::string second = folder.Write("second-chunk.bin", std::string(CHUNK, 'x') + "R e a d y");
    const std::string first = folder.Write("first-chunk.bin", std::string("abc\0R e a d y", 13));
    const std::string without = folder.Write("without.bin", std::string("R e a d\0y", 9));
    HostSetWindows(WINDOWS, sizeof WINDOWS / sizeof WINDOWS[0]);
    const std::string gate = std::string(",") + GATE + ",";
    const std::vector<Call> calls = {
        {SETUP_CMD_FIND_TEXT, second + gate + "Ready", 1},
        {SETUP_CMD_FIND_TEXT, first + gate + "Ready", 1},
        {SETUP_CMD_FIND_TEXT, without + gate + "Ready", 0},
        {SETUP_CMD_FIND_TEXT, first + ",wrong gate,Ready", 0},
        {SETUP_CMD_FIND_WINDOW, "QzClass,Second", 0x300},
        {SETUP_CMD_FIND_WINDOW, ",Untitled - Notepad", 0x100},
        {SETUP_CMD_FIND_WINDOW, "QzClass", 0x200},
        {SETUP_CMD_FIND_WINDOW, "Absent", 0},
        {999, "", SETUP_RESULT_NO_COMMAND},
    };

    std::vector<Mismatches> mismatches(THREADS);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; i++)
        threads.emplace_back(CallRepeatedly, std::cref(calls), &mismatches[i]);
    for (std::thread &thread : threads)
        thread.join();
    HostSetWindows(nullptr, 0);

    for (int i = 0; i < THREADS; i++)
        EXPECT_EQ(0, mismatches[i].count) << "thread " << i << ", first: " << mismatches[i].first;
    EXPECT_EQ(0, HostOpenFiles());
    EXPECT_EQ(0, HostLiveBlocks());
    EXPECT_EQ(0, HostHeldLocks());
    printf("figures: %d threads made %d calls each, %d in all\n", THREADS,
           ROUNDS * static_cast<int>(calls.size()), THREADS * ROUNDS * static_cast<int>(calls.size()));
}

} // namespace

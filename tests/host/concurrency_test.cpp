// Many threads calling both commands at once on the same files and the same windows. The library
// keeps nothing between calls, so every answer must be the one a lone caller gets; under
// ThreadSanitizer this is also the check that no call touches shared memory unguarded.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host_control.h"
#include "qzsetup.h"
#include "load_cases.h"
#include "temp_folder.h"

namespace {

using load_cases::Call;

const int THREADS = 16;
const int ROUNDS = 150; // each round makes one call of each kind below

const HostWindowSpec WINDOWS[] = {
    {"Notepad", "Untitled - Notepad", 0x100},
    {"QzClass", "", 0x200},
    {"QzClass", "Second", 0x300},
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
    std::vector<std::string> paths;
    for (const load_cases::LoadFile &file : load_cases::Files())
        paths.push_back(folder.Write(file.name, file.content));
    HostSetWindows(WINDOWS, sizeof WINDOWS / sizeof WINDOWS[0]);
    std::vector<Call> calls = load_cases::SearchCalls(paths);
    calls.insert(calls.end(), {
        {SETUP_CMD_FIND_WINDOW, "QzClass,Second", 0x300},
        {SETUP_CMD_FIND_WINDOW, ",Untitled - Notepad", 0x100},
        {SETUP_CMD_FIND_WINDOW, "QzClass", 0x200},
        {SETUP_CMD_FIND_WINDOW, "Absent", 0},
        {999, "", SETUP_RESULT_NO_COMMAND},
    });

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

// Load on the real export of QZSETUP.dll under Wine: sixteen threads calling both commands at once on
// shared files and windows, every answer exact; then many searches in a row, during which the
// process's private memory must not grow and every freshly written file must be
// deletable right after the call that searched it.
#include <string>
#include <vector>

#include "load_cases.h"
#include "wine_fixtures.h"

#include <psapi.h>

namespace {

using load_cases::Call;

const int THREADS = 16;
const int ROUNDS = 250; // each round makes one call of each kind in the list
const int SEARCHES = 20000;
const int WARM_UP = 1000;
const int FRESH_FILE_EVERY = 10; // in the long run, one search in this many is of a fresh file

QZSETUP_API_PROC qzSetupAPIProc;

struct Worker {
    const std::vector<Call> *calls;
    int made;
    int wrong;
    char first[200];
};

DWORD WINAPI CallRepeatedly(LPVOID parameter)
{
    Worker *worker = (Worker *)parameter;
    for (int round = 0; round < ROUNDS; round++) {
        for (const Call &call : *worker->calls) {
            std::string argument = call.text;
            int32_t command = call.code;
            int32_t answer = qzSetupAPIProc(0, &command, argument.c_str());
            worker->made++;
            if (answer != call.expected || command != answer || argument != call.text) {
                if (worker->wrong++ == 0)
                    snprintf(worker->first, sizeof worker->first, "[%s] expected %ld, got %ld",
                             call.text.c_str(), (long)call.expected, (long)answer);
            }
        }
    }
    return 0;
}

// Waits for the threads while serving this thread's windows, which lookups from other threads may
// need.
void WaitServingWindows(std::vector<HANDLE> &threads)
{
    size_t done = 0;
    while (done < threads.size()) {
        DWORD woken = MsgWaitForMultipleObjects(1, &threads[done], FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) {
            done++;
            continue;
        }
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
}

// The process's private committed memory. Wine leaves PrivateUsage at 0 but keeps PagefileUsage,
// which Windows reports as the same figure.
SIZE_T PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS *)&counters, sizeof counters);
    return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

} // namespace

int main()
{
    qzSetupAPIProc = LoadQzSetup();
    if (qzSetupAPIProc == NULL)
        return CheckSummary("stress_test");

    const std::string folder = MakeTempFolder("qzsetup-stress-");
    std::vector<std::string> paths;
    for (const load_cases::LoadFile &file : load_cases::Files()) {
        paths.push_back(folder + file.name);
        CHECK_EQ(1, WriteWholeFile(paths.back(), file.content), "writing %s", file.name);
    }

    HWND one = CreateTestWindow("QzStressClass", "Qz stress one");
    HWND two = CreateTestWindow("QzStressClass", "Qz stress two");

    std::vector<Call> calls = load_cases::SearchCalls(paths);
    calls.insert(calls.end(), {
        {SETUP_CMD_FIND_WINDOW, "QzStressClass,Qz stress one", (int32_t)(INT_PTR)one},
        {SETUP_CMD_FIND_WINDOW, ",Qz stress two", (int32_t)(INT_PTR)two},
        {SETUP_CMD_FIND_WINDOW, "QzStressAbsent", 0},
        {999, "", SETUP_RESULT_NO_COMMAND},
    });

    std::vector<Worker> workers(THREADS);
    std::vector<HANDLE> threads;
    DWORD started = GetTickCount();
    for (Worker &worker : workers) {
        worker = Worker{&calls, 0, 0, ""};
        threads.push_back(CreateThread(NULL, 0, CallRepeatedly, &worker, 0, NULL));
    }
    WaitServingWindows(threads);
    int made = 0;
    for (int i = 0; i < THREADS; i++) {
        CloseHandle(threads[i]);
        made += workers[i].made;
        CHECK_EQ(0, workers[i].wrong, "thread %d, first wrong answer: %s", i, workers[i].first);
    }
    CHECK_EQ(THREADS * ROUNDS * (int)calls.size(), made, "calls made by all threads");
    printf("figures: stress_test: %d threads made %d calls at once in %lu ms, every answer exact\n", THREADS,
           made, (unsigned long)(GetTickCount() - started));

    // Many searches in a row: warm up first, so that the figures compare like with like.
    const std::string gate = std::string(",") + search_cases::GATE + ",";
    const std::string argument = calls[0].text;
    SIZE_T before = 0;
    int wrong = 0, undeletable = 0;
    started = GetTickCount();
    for (int i = 0; i < WARM_UP + SEARCHES; i++) {
        if (i == WARM_UP) {
            before = PrivateBytes();
        }
        int32_t command = SETUP_CMD_FIND_TEXT;
        if (i % FRESH_FILE_EVERY == 0) {
            std::string fresh = folder + "fresh.bin";
            WriteWholeFile(fresh, "R e a d y");
            std::string text = fresh + gate + "Ready";
            wrong += qzSetupAPIProc(0, &command, text.c_str()) != 1;
            undeletable += DeleteFileA(fresh.c_str()) == 0;
        } else {
            wrong += qzSetupAPIProc(0, &command, argument.c_str()) != 1;
        }
    }
    SIZE_T after = PrivateBytes();
    CHECK_EQ(0, wrong, "wrong answers over %d searches", WARM_UP + SEARCHES);
    CHECK_EQ(0, undeletable, "fresh files that could not be deleted right after their search");
    // A leak of the block a search holds (a chunk and its spare bytes) would pass this many
    // times over in 20,000 searches; the allowance absorbs the allocator's own page-sized moves.
    CHECK_EQ(1, after <= before + 64 * 1024, "private bytes grew from %lu to %lu",
             (unsigned long)before, (unsigned long)after);
    printf("figures: stress_test: %d searches (one in %d of a fresh file, deleted at once) in %lu ms; private "
           "bytes %lu before, %lu after\n",
           SEARCHES, FRESH_FILE_EVERY, (unsigned long)(GetTickCount() - started),
           (unsigned long)before, (unsigned long)after);

    DestroyWindow(one);
    DestroyWindow(two);
    RemoveTempFolder(folder, paths);
    return CheckSummary("stress_test");
}

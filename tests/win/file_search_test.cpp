// Command 1000 through the real export of QZSETUP.dll under Wine, on real files: one table of cases,
// each written to a fresh file, searched, and then deleted at once, which fails if the library left
// the file open. Also the answers of the frame that do not depend on a command.
#include <string>
#include <vector>

#include "bad_input_cases.h"
#include "search_cases.h"
#include "wine_fixtures.h"

namespace {

using namespace search_cases;

void RunSearchCase(QZSETUP_API_PROC api, const std::string &folder, const SearchCase &c, int index)
{
    RowReport report;
    std::string path = folder + "case" + std::to_string(index) + ".bin";
    HANDLE holder = INVALID_HANDLE_VALUE;
    switch (c.kind) {
    case PLAIN_FILE:
    case HELD_FOR_WRITING:
        report.Check("the fixture written", 1, WriteWholeFile(path, c.content));
        if (c.kind == HELD_FOR_WRITING)
            holder = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 NULL, OPEN_EXISTING, 0, NULL);
        break;
    case MISSING_FILE:
        break;
    case DIRECTORY:
        path = folder.substr(0, folder.size() - 1);
        break;
    case NO_NAME:
        path = "";
        break;
    case MISSING_FOLDER:
        path = folder + "absent\\case.bin";
        break;
    }
    std::string argument = path + "," + c.gate + "," + c.text;
    std::string before = argument;
    int32_t command = SETUP_CMD_FIND_TEXT;
    SetLastError(0xDEAD);
    int32_t answer = api(0, &command, argument.c_str());
    DWORD reason = GetLastError();
    report.Check("the answer", c.expected, answer);
    report.Check("the reason", c.reason, reason);
    report.Check("the command value, which holds the answer", answer, command);
    report.Check("the argument text", before, argument);
    if (holder != INVALID_HANDLE_VALUE)
        CloseHandle(holder);
    if ((c.kind == PLAIN_FILE || c.kind == HELD_FOR_WRITING) && !DeleteFileA(path.c_str()))
        report.Fail("the file could not be deleted right after the call: error " + std::to_string(GetLastError()));
    CheckRow(c.name, report);
}

void RunCodesWithoutCommand(QZSETUP_API_PROC api)
{
    for (int32_t code : bad_input::CodesWithoutCommand()) {
        int32_t command = code;
        SetLastError(0);
        int32_t answer = api(0, &command, NULL);
        CHECK_EQ(SETUP_RESULT_NO_COMMAND, answer, "code %ld", (long)code);
        CHECK_EQ(SETUP_RESULT_NO_COMMAND, command, "code %ld: command value", (long)code);
        CHECK_EQ(SETUP_ERROR_NO_COMMAND, GetLastError(), "code %ld: the reason", (long)code);
    }
    SetLastError(0);
    CHECK_EQ(SETUP_RESULT_NO_COMMAND, api(0, NULL, "x,y,z"), "null command value");
    CHECK_EQ(SETUP_ERROR_NO_COMMAND, GetLastError(), "null command value: the reason");
    for (int32_t code : {SETUP_CMD_FIND_TEXT, SETUP_CMD_FIND_WINDOW}) {
        int32_t command = code;
        SetLastError(0);
        CHECK_EQ(0, api(0, &command, NULL), "%ld, null argument text", (long)code);
        CHECK_EQ(0, command, "%ld, null argument text: command value", (long)code);
        CHECK_EQ(SETUP_ERROR_NO_TEXT, GetLastError(), "%ld, null argument text: the reason", (long)code);
    }
}

#if defined(__i386__)
// Calls the export with the stack pointer at each of the four 4-byte alignments on entry, as callers
// that keep only the 4-byte alignment 32-bit Windows guarantees do: SSE code must realign for itself.
// The x64 ABI has every caller keep 16-byte alignment, so the x64 twin has no such case.
int32_t CallAtStackOffset(QZSETUP_API_PROC api, int32_t *command, const char *text, int offset)
{
    struct {
        QZSETUP_API_PROC api;
        int32_t *command;
        const char *text;
        int offset;
    } call = {api, command, text, offset};
    int32_t answer;
    __asm__ volatile("mov %%esp, %%esi\n\t"
                     "mov 12(%[call]), %%ecx\n\t"
                     "and $-16, %%esp\n\t"
                     "sub %%ecx, %%esp\n\t"
                     "push 8(%[call])\n\t"
                     "push 4(%[call])\n\t"
                     "push $0\n\t"
                     "call *0(%[call])\n\t"
                     "mov %%esi, %%esp\n\t"
                     : "=a"(answer)
                     : [call] "r"(&call)
                     : "esi", "ecx", "edx", "memory", "cc");
    return answer;
}

void RunMisalignedStack(QZSETUP_API_PROC api, const std::string &folder)
{
    std::string path = folder + "aligned.bin";
    CHECK_EQ(1, WriteWholeFile(path, std::string(CHUNK, 'x') + "log: I n s t a l l e d"), "fixture");
    const struct {
        const char *text;
        int expected;
    } cases[] = {{"Installed", 1}, {"Absent", 0}};
    for (int offset = 0; offset < 16; offset += 4) {
        for (const auto &c : cases) {
            std::string argument = path + "," + GATE + "," + c.text;
            int32_t command = SETUP_CMD_FIND_TEXT;
            CHECK_EQ(c.expected, CallAtStackOffset(api, &command, argument.c_str(), offset),
                     "stack offset %d, text %s", offset, c.text);
        }
    }
    CHECK_EQ(1, DeleteFileA(path.c_str()) != 0, "aligned.bin deleted");
}
#endif

struct DeviceCall {
    QZSETUP_API_PROC api;
    std::string argument;
    int32_t answer;
    DWORD reason; // read on the worker: the last error belongs to the thread
};

DWORD WINAPI CallOnWorker(LPVOID parameter)
{
    DeviceCall *call = static_cast<DeviceCall *>(parameter);
    int32_t command = SETUP_CMD_FIND_TEXT;
    call->answer = call->api(0, &command, call->argument.c_str());
    call->reason = GetLastError();
    return 0;
}

// How long a search on a device may take before it counts as waiting on it: far beyond the few
// milliseconds it takes, so that a loaded machine does not fail it; one that waits never returns.
const DWORD DEVICE_BOUND_MS = 60000;

// Runs the search on a worker thread and gives its milliseconds, or -1 when it has not come back
// within the bound.
long TimedSearch(QZSETUP_API_PROC api, const std::string &name, const char *text, int32_t *answer,
                 DWORD *reason)
{
    DeviceCall *call = new DeviceCall{api, name + "," + GATE + "," + text, -1, 0xDEAD};
    DWORD start = GetTickCount();
    HANDLE worker = CreateThread(NULL, 0, CallOnWorker, call, 0, NULL);
    if (worker == NULL || WaitForSingleObject(worker, DEVICE_BOUND_MS) != WAIT_OBJECT_0)
        return -1; // the worker and its call are left to the end of the process
    long elapsed = static_cast<long>(GetTickCount() - start);
    CloseHandle(worker);
    *answer = call->answer;
    *reason = call->reason;
    delete call;
    return elapsed;
}

// Names that open a pipe or a device: a named pipe whose server never writes (ReadFile on it would
// wait forever), the console and the null device. Each answers 0 at once.
void RunDevices(QZSETUP_API_PROC api)
{
    std::string pipe = "\\\\.\\pipe\\qzsetup-silent-" + std::to_string(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                     4096, 4096, 0, NULL);
    CHECK_EQ(1, server != INVALID_HANDLE_VALUE, "CreateNamedPipeA(%s), error %lu", pipe.c_str(), GetLastError());
    int32_t answer = -1;
    DWORD reason = 0;
    long elapsed = TimedSearch(api, pipe, "Ready", &answer, &reason);
    CHECK_EQ(1, elapsed >= 0, "a named pipe nobody writes to: the call has not returned within %lu ms",
             (unsigned long)DEVICE_BOUND_MS);
    CHECK_EQ(0, answer, "a named pipe nobody writes to");
    CHECK_EQ(SETUP_ERROR_NOT_A_FILE, reason, "a named pipe nobody writes to: the reason");
    printf("figures: file_search_test: a named pipe nobody writes to answered %ld in %ld ms\n", (long)answer,
           elapsed);
    if (server != INVALID_HANDLE_VALUE)
        CloseHandle(server);

    const char *const devices[] = {"NUL", "CON"};
    for (const char *device : devices) {
        answer = -1;
        elapsed = TimedSearch(api, device, "", &answer, &reason);
        CHECK_EQ(1, elapsed >= 0, "%s: the call has not returned within %lu ms", device,
                 (unsigned long)DEVICE_BOUND_MS);
        CHECK_EQ(0, answer, "%s, empty text", device);
        // Opened, it is no disk file; where this process cannot open it at all (CON without a
        // console), the reason is the open's own code.
        HANDLE opened = CreateFileA(device, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        DWORD expected = opened != INVALID_HANDLE_VALUE ? SETUP_ERROR_NOT_A_FILE : GetLastError();
        if (opened != INVALID_HANDLE_VALUE)
            CloseHandle(opened);
        CHECK_EQ(expected, reason, "%s, empty text: the reason", device);
    }
}

} // namespace

int main()
{
    QZSETUP_API_PROC api = LoadQzSetup();
    if (api == NULL)
        return CheckSummary("file_search_test");

    std::string folder = MakeTempFolder("qzsetup-search-");

    std::vector<SearchCase> cases = Cases();
    for (size_t i = 0; i < cases.size(); i++)
        RunSearchCase(api, folder, cases[i], (int)i);
    RunCodesWithoutCommand(api);
#if defined(__i386__)
    RunMisalignedStack(api, folder);
#endif
    RunDevices(api);

    RemoveDirectoryA(folder.c_str());

    // The library unloads cleanly: its entry routine accepts the detach and nothing keeps it loaded.
    HMODULE module = GetModuleHandleA("QZSETUP.dll");
    CHECK_EQ(1, module != NULL && FreeLibrary(module) != 0, "FreeLibrary");
    CHECK_EQ(1, GetModuleHandleA("QZSETUP.dll") == NULL, "QZSETUP.dll is unloaded");
    return CheckSummary("file_search_test");
}

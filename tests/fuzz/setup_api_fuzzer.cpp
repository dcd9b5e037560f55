// libFuzzer target for qzSetupAPI on the host build, under AddressSanitizer and UBSan. One input:
//
//   byte 0   bits 0-1: 1000, 1002, a code read from the next 4 bytes, 1000 again
//            bit 2: the argument text starts with the path of the input's file
//            bit 3: the file's content starts 16 * (bits 4-7) bytes before the first chunk boundary
//   then     the argument text, up to the first NUL (held in a buffer of exactly its size)
//   then     the content of the file
//
// Beyond what the sanitizers see, every answer is checked against a plain model of both commands,
// the argument text must come back unchanged, every file and block must have been released, and a
// field that does not fit must cost no platform call.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "../../queries/file_search.h"
#include "../../queries/window_lookup.h"
#include "edge_names.h"
#include "gate_phrase.h"
#include "host_control.h"
#include "qzsetup.h"

namespace {

const size_t CHUNK = SEARCH_CHUNK_SIZE;
const int UNKNOWN = -1000; // the model cannot tell (the text names some other file)

// A window whose class name and title fill their fields but for the terminator.
const std::string CLASS_FITS = EdgeName("Class", FIND_WINDOW_CLASS_SIZE - 1);
const std::string TITLE_FITS = EdgeName("Title", FIND_WINDOW_TITLE_SIZE - 1);

const HostWindowSpec WINDOWS[] = {
    {"Notepad", "Untitled - Notepad", 0x100}, {"QzClass", "", 0x200},
    {"QzClass", "Second", 0x300},             {"Other", "Second", 0x400},
    {CLASS_FITS.c_str(), TITLE_FITS.c_str(), 0x500},
};

std::string folderPath;
std::string filePath;

void RemoveFile()
{
    unlink(filePath.c_str());
    rmdir(folderPath.c_str());
}

[[noreturn]] void Finding(const char *what, long long expected, long long got)
{
    fprintf(stderr, "FINDING: %s: expected %lld, got %lld\n", what, expected, got);
    abort();
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// The fields the frame cuts the text into: at most count, missing ones empty. False when one is too
// long for its capacity.
bool Split(const std::string &text, int count, const int *capacity, std::string *fields)
{
    size_t start = 0;
    for (int i = 0; i < count; i++) {
        size_t comma = start > text.size() ? std::string::npos : text.find(',', start);
        fields[i] = start > text.size() ? "" : text.substr(start, comma - start);
        if (fields[i].size() >= static_cast<size_t>(capacity[i]))
            return false;
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
    }
    return true;
}

// The model's answers; refused says a field did not fit, so the call must make no platform call.
int ModelFindText(const std::string &text, const std::string &content, bool *refused)
{
    static const int capacity[] = {FIND_TEXT_FILE_NAME_SIZE, FIND_TEXT_GATE_SIZE, FIND_TEXT_TEXT_SIZE};
    std::string f[3];
    *refused = !Split(text, 3, capacity, f);
    if (*refused || f[0].empty())
        return 0;
    if (f[0] != filePath)
        return UNKNOWN;
    if (!SameIgnoringCase(f[1], SEARCH_GATE_PHRASE))
        return 0;
    std::string spread;
    for (size_t i = 0; i < f[2].size(); i++)
        spread += (i > 0 ? " " : "") + f[2].substr(i, 1);
    for (size_t at = 0; at < content.size(); at += CHUNK) {
        std::string chunk = content.substr(at, CHUNK);
        for (size_t piece = 0;;) {
            size_t end = chunk.find('\0', piece);
            if (chunk.substr(piece, end - piece).find(spread) != std::string::npos)
                return 1;
            if (end == std::string::npos)
                break;
            piece = end + 1;
        }
    }
    return 0;
}

int ModelFindWindow(const std::string &text, bool *refused)
{
    static const int capacity[] = {FIND_WINDOW_CLASS_SIZE, FIND_WINDOW_TITLE_SIZE};
    std::string f[2];
    *refused = !Split(text, 2, capacity, f);
    if (*refused)
        return 0;
    for (const HostWindowSpec &w : WINDOWS) {
        bool byClass = !f[0].empty();
        bool byTitle = !byClass || !f[1].empty();
        if ((!byClass || SameIgnoringCase(f[0], w.className)) &&
            (!byTitle || SameIgnoringCase(f[1], w.title)))
            return static_cast<int>(w.handle);
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char folder[] = "/tmp/qzsetup-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        abort();
    folderPath = folder;
    filePath = folderPath + "/input.bin";
    atexit(RemoveFile);
    HostSetWindows(WINDOWS, sizeof WINDOWS / sizeof WINDOWS[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t selector = data[0];
    std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    int32_t code = (selector & 3) == 1 ? SETUP_CMD_FIND_WINDOW : SETUP_CMD_FIND_TEXT;
    if ((selector & 3) == 2) {
        if (rest.size() < 4)
            return 0;
        memcpy(&code, rest.data(), 4);
        rest.erase(0, 4);
    }
    size_t nul = rest.find('\0');
    std::string text = (selector & 4 ? filePath : "") + rest.substr(0, nul);
    std::string content = nul == std::string::npos ? "" : rest.substr(nul + 1);
    if (selector & 8)
        content = std::string(CHUNK - 16 * (selector >> 4), 'x') + content;

    FILE *file = fopen(filePath.c_str(), "wb");
    if (file == nullptr || fwrite(content.data(), 1, content.size(), file) != content.size())
        abort();
    fclose(file);

    // Exactly the text's bytes and its NUL, so that reading one byte more is a finding.
    char *argument = static_cast<char *>(malloc(text.size() + 1));
    memcpy(argument, text.c_str(), text.size() + 1);
    int32_t command = code;
    HostClearJournal();
    SetLastError(0xDEAD);
    int32_t answer = qzSetupAPI(0, &command, argument);
    const DWORD reason = GetLastError();
    const int platformCalls = HostJournalLength();

    if (answer != command)
        Finding("the command value holds the answer", answer, command);
    if (memcmp(argument, text.c_str(), text.size() + 1) != 0)
        Finding("the argument text is unchanged", 1, 0);
    free(argument);
    int expected = SETUP_RESULT_NO_COMMAND;
    bool refused = true; // a code without a command does no work either
    if (code == SETUP_CMD_FIND_TEXT)
        expected = ModelFindText(text, content, &refused);
    else if (code == SETUP_CMD_FIND_WINDOW)
        expected = ModelFindWindow(text, &refused);
    if (expected == UNKNOWN ? answer != 0 && answer != 1 : answer != expected)
        Finding("the answer", expected, answer);
    if (refused && platformCalls != 0)
        Finding("platform calls for a refused field or a code without a command", 0, platformCalls);
    // The reason wherever the model knows it: a code without a command, a refused field, a lookup.
    const bool isCommand = code == SETUP_CMD_FIND_TEXT || code == SETUP_CMD_FIND_WINDOW;
    if (!isCommand && reason != SETUP_ERROR_NO_COMMAND)
        Finding("the reason for a code without a command", SETUP_ERROR_NO_COMMAND, reason);
    else if (isCommand && refused && reason != SETUP_ERROR_FIELD_TOO_LONG)
        Finding("the reason for a refused field", SETUP_ERROR_FIELD_TOO_LONG, reason);
    else if (code == SETUP_CMD_FIND_WINDOW && !refused && reason != 0)
        Finding("the reason for a window lookup", 0, reason);
    if (HostOpenFiles() != 0 || HostLiveBlocks() != 0 || HostHeldLocks() != 0)
        Finding("files, blocks and locks still held", 0,
                HostOpenFiles() + HostLiveBlocks() + HostHeldLocks());
    return 0;
}

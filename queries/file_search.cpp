#include "file_search.h"

#include "../include/qzsetup.h"
#include "search/find_substring.h"
#include "gate_phrase.h"

static_assert(sizeof SEARCH_GATE_PHRASE <= FIND_TEXT_GATE_SIZE,
              "the gate phrase fits its field, so that a caller can pass it");

int SpreadText(const char *text, char *spread)
{
    // The bound keeps the spread form inside its storage even for a text longer than its field.
    const int longest = (SPREAD_TEXT_SIZE - 1) / 2;
    int length = 0;
    while (text[length] != '\0' && length < longest) {
        spread[2 * length] = text[length];
        spread[2 * length + 1] = ' ';
        length++;
    }
    spread[length == 0 ? 0 : 2 * length - 1] = '\0';
    return lstrlenA(text);
}

int32_t ScanChunks(HANDLE file, char *buffer, const char *spread, DWORD *reason)
{
    // What the search learns on one chunk speeds the next; it lives here, so it ends with the call.
    // It is planned after the first read, which tells whether the file is small, and its kernel
    // stays for the call.
    ChunkSearch search;
    bool planned = false;
    *reason = ERROR_SUCCESS;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, buffer, SEARCH_CHUNK_SIZE, &read, NULL)) {
            *reason = GetLastError();
            return 0;
        }
        if (read == 0)
            return 0;
        if (!planned) {
            const bool small = read < static_cast<DWORD>(SEARCH_SMALL_FILE_BYTES);
            PlanSearch(spread, small ? SEARCH_LEVEL_PORTABLE : BestSearchLevel(), search);
            planned = true;
        }
        // Ends the chunk's last piece at the bytes just read. The search below never reads past
        // them either, so bytes left in the buffer by a longer chunk before can never join a match.
        buffer[read] = '\0';
        // The spread text holds no NUL, so it lies in one piece wherever it occurs in the chunk:
        // one search over the whole chunk answers as a search of each piece in turn. An empty text
        // matches the chunk's first piece, and a chunk of at least one byte has one.
        if (FindInChunk(buffer, static_cast<int>(read), search) != nullptr)
            return 1;
    }
}

namespace {

// What a search holds while it runs, in the order it takes them. Release gives back whatever was
// taken, in reverse order, on every path: a resource added here is released by one line there.
struct SearchHold {
    HANDLE file;
    HGLOBAL block;
    char *buffer;
};

void Release(const SearchHold &hold)
{
    if (hold.buffer != NULL)
        GlobalUnlock(hold.block);
    if (hold.block != NULL)
        GlobalFree(hold.block);
    if (hold.file != INVALID_HANDLE_VALUE)
        CloseHandle(hold.file);
}

// Takes the file, the block and its lock into hold, and searches. Each refusal's code is taken
// right at the call that refused: the releases after it may change the thread's last error, and the
// frame sets the reason only once they are done.
int32_t TakeAndSearch(const char *fileName, const char *gatePhrase, const char *spread, SearchHold &hold,
                      DWORD *reason)
{
    hold.file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (hold.file == INVALID_HANDLE_VALUE) {
        *reason = GetLastError();
        return 0;
    }
    // A pipe, a console or a serial port opens like a file, but ReadFile on it waits until
    // something writes, which may be never: only a disk file is searched. GetFileType answers
    // FILE_TYPE_UNKNOWN both for a type it does not know and when it fails; only a failure leaves a
    // last error, so the reason tells them apart.
    SetLastError(ERROR_SUCCESS);
    DWORD type = GetFileType(hold.file);
    if (type != FILE_TYPE_DISK) {
        DWORD error = GetLastError();
        bool failed = type == FILE_TYPE_UNKNOWN && error != ERROR_SUCCESS;
        *reason = failed ? error : SETUP_ERROR_NOT_A_FILE;
        return 0;
    }
    hold.block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SEARCH_BUFFER_SIZE);
    if (hold.block == NULL) {
        *reason = GetLastError();
        return 0;
    }
    hold.buffer = static_cast<char *>(GlobalLock(hold.block));
    if (hold.buffer == NULL) {
        *reason = GetLastError();
        return 0;
    }
    *reason = SETUP_ERROR_WRONG_GATE;
    if (lstrcmpiA(SEARCH_GATE_PHRASE, gatePhrase) != 0)
        return 0;
    return ScanChunks(hold.file, hold.buffer, spread, reason);
}

} // namespace

int32_t SearchFileForText(const char *fileName, const char *gatePhrase, const char *spread,
                          DWORD *reason)
{
    SearchHold hold = {INVALID_HANDLE_VALUE, NULL, NULL};
    int32_t answer = TakeAndSearch(fileName, gatePhrase, spread, hold, reason);
    Release(hold);
    return answer;
}

int32_t FindTextCommand(char *const fields[], DWORD *reason)
{
    char spread[SPREAD_TEXT_SIZE];
    SpreadText(fields[2], spread);
    return SearchFileForText(fields[0], fields[1], spread, reason);
}

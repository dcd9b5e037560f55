// Host stand-in for the library's Win32 calls: files through POSIX, movable global blocks on the C
// heap, ASCII-only string routines and a declared list of top-level windows. Every call can be made
// to fail and is written to a per-thread journal (host_control.cpp).
#include "host_internal.h"

#include "../processor_level.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct HostFile {
    int fd;
    DWORD type; // FILE_TYPE_DISK, _CHAR or _PIPE
};

const uint32_t BLOCK_MAGIC = 0x51A7B10Cu;

struct HostBlock {
    uint32_t magic;
    int locks;
    size_t size;
    unsigned char data[1];
};

HostBlock *BlockOf(HGLOBAL handle)
{
    HostBlock *block = static_cast<HostBlock *>(handle);
    return block != NULL && block->magic == BLOCK_MAGIC ? block : NULL;
}

int LowerAscii(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

} // namespace

// The three release calls fail late: a failure switched on for them is reported after the resource
// was released, so that a test sees how the library takes the report without leaking for real.

// Only the one way the library opens files is served: reading an existing file, a FIFO or a device.
// Anything else is refused, so a change in how the library opens files shows up as a failing test.
// A FIFO is opened without waiting for a writer, as Windows opens a pipe whose server is there; a
// directory is refused, as Windows refuses one without FILE_FLAG_BACKUP_SEMANTICS.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE templateFile)
{
    if (!HostEnter(HOST_CREATE_FILE))
        return INVALID_HANDLE_VALUE;
    if (name == NULL || name[0] == '\0' || access != GENERIC_READ || share != FILE_SHARE_READ ||
        security != NULL || disposition != OPEN_EXISTING || templateFile != NULL ||
        (flags & ~FILE_FLAG_SEQUENTIAL_SCAN) != 0)
        return INVALID_HANDLE_VALUE;
    int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    struct stat info;
    DWORD type = FILE_TYPE_UNKNOWN;
    if (fstat(fd, &info) == 0) {
        if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode))
            type = FILE_TYPE_DISK;
        else if (S_ISCHR(info.st_mode))
            type = FILE_TYPE_CHAR;
        else if (S_ISFIFO(info.st_mode))
            type = FILE_TYPE_PIPE;
    }
    if (type == FILE_TYPE_UNKNOWN) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    HostFile *file = static_cast<HostFile *>(malloc(sizeof(HostFile)));
    if (file == NULL) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    file->fd = fd;
    file->type = type;
    HostCountFiles(1);
    return file;
}

DWORD GetFileType(HANDLE handle)
{
    if (!HostEnter(HOST_GET_FILE_TYPE) || handle == NULL || handle == INVALID_HANDLE_VALUE)
        return FILE_TYPE_UNKNOWN;
    return static_cast<HostFile *>(handle)->type;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read != NULL)
        *read = 0;
    if (!HostEnter(HOST_READ_FILE) || handle == NULL || handle == INVALID_HANDLE_VALUE ||
        read == NULL || overlapped != NULL)
        return FALSE;
    HostFile *file = static_cast<HostFile *>(handle);
    // A regular file delivers what was asked up to its end, as Windows does; loop over short reads.
    DWORD total = 0;
    while (total < toRead) {
        ssize_t got = ::read(file->fd, static_cast<char *>(buffer) + total, toRead - total);
        if (got < 0)
            return FALSE;
        if (got == 0)
            break;
        total += static_cast<DWORD>(got);
    }
    *read = total;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle)
{
    bool succeeds = HostEnter(HOST_CLOSE_HANDLE);
    if (handle == NULL || handle == INVALID_HANDLE_VALUE)
        return FALSE;
    HostFile *file = static_cast<HostFile *>(handle);
    close(file->fd);
    free(file);
    HostCountFiles(-1);
    return succeeds;
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (!HostEnter(HOST_GLOBAL_ALLOC) || flags != (GMEM_MOVEABLE | GMEM_ZEROINIT))
        return NULL;
    HostBlock *block = static_cast<HostBlock *>(malloc(sizeof(HostBlock) + bytes));
    if (block == NULL)
        return NULL;
    block->magic = BLOCK_MAGIC;
    block->locks = 0;
    block->size = bytes;
    memset(block->data, 0, bytes);
    HostCountBlocks(1);
    return block;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    HostBlock *block = BlockOf(handle);
    if (!HostEnter(HOST_GLOBAL_LOCK) || block == NULL)
        return NULL;
    block->locks++;
    HostCountLocks(1);
    return block->data;
}

// As on Windows: nonzero while the block is still locked, zero once the last lock is gone.
BOOL GlobalUnlock(HGLOBAL handle)
{
    HostBlock *block = BlockOf(handle);
    bool succeeds = HostEnter(HOST_GLOBAL_UNLOCK);
    if (block == NULL || block->locks == 0)
        return FALSE;
    block->locks--;
    HostCountLocks(-1);
    return succeeds && block->locks > 0;
}

// As on Windows: NULL on success, the handle back on failure. A locked block is not freed.
HGLOBAL GlobalFree(HGLOBAL handle)
{
    HostBlock *block = BlockOf(handle);
    bool succeeds = HostEnter(HOST_GLOBAL_FREE);
    if (block == NULL || block->locks != 0)
        return handle;
    block->magic = 0;
    free(block);
    HostCountBlocks(-1);
    return succeeds ? NULL : handle;
}

int lstrlenA(LPCSTR text)
{
    return text == NULL ? 0 : static_cast<int>(strlen(text));
}

int lstrcmpiA(LPCSTR a, LPCSTR b)
{
    const unsigned char *x = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *y = reinterpret_cast<const unsigned char *>(b);
    while (*x != 0 && LowerAscii(*x) == LowerAscii(*y)) {
        x++;
        y++;
    }
    return LowerAscii(*x) - LowerAscii(*y);
}

HWND FindWindowA(LPCSTR className, LPCSTR title)
{
    if (!HostEnter(HOST_FIND_WINDOW))
        return NULL;
    return reinterpret_cast<HWND>(HostMatchWindow(className, title));
}

int HostProcessorSearchLevel()
{
    return ProcessorSearchLevel();
}

int BestSearchLevel()
{
    int level = ProcessorSearchLevel();
    return level < HostSearchLevelCap() ? level : HostSearchLevelCap();
}

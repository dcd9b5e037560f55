// Host stand-in for the library's Win32 calls: files through POSIX, movable global blocks on the C
// heap, ASCII-only string routines and a declared list of top-level windows. Every call can be made
// to fail and is written to a per-thread journal (host_control.cpp).
#include "host_internal.h"

#include "../processor_level.h"

#include <errno.h>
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

thread_local DWORD lastError;

// Windows tells a missing file (2) from a missing folder on its way (3); POSIX says ENOENT to both.
DWORD OpenError(int error, LPCSTR name)
{
    if (error == EACCES || error == EPERM)
        return ERROR_ACCESS_DENIED;
    if (error == ENOTDIR)
        return ERROR_PATH_NOT_FOUND;
    if (error != ENOENT)
        return ERROR_ACCESS_DENIED;
    const char *slash = strrchr(name, '/');
    if (slash == NULL)
        return ERROR_FILE_NOT_FOUND;
    char folder[4096];
    size_t length = slash == name ? 1 : static_cast<size_t>(slash - name);
    if (length >= sizeof folder)
        return ERROR_PATH_NOT_FOUND;
    memcpy(folder, name, length);
    folder[length] = '\0';
    struct stat info;
    return stat(folder, &info) == 0 && S_ISDIR(info.st_mode) ? ERROR_FILE_NOT_FOUND
                                                             : ERROR_PATH_NOT_FOUND;
}

HANDLE RefuseOpen(DWORD error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

} // namespace

DWORD GetLastError(void)
{
    return lastError;
}

void SetLastError(DWORD error)
{
    lastError = error;
}

// The three release calls fail late: a failure switched on for them is reported after the resource
// was released, so that a test sees how the library takes the report without leaking for real.

// Only the one way the library opens files is served: reading an existing file, a FIFO or a device.
// Anything else is refused, so a change in how the library opens files shows up as a failing test.
// A FIFO is opened without waiting for a writer, as Windows opens a pipe whose server is there; a
// directory is refused, as Windows refuses one without FILE_FLAG_BACKUP_SEMANTICS. The last error
// is what Windows gives: 2 no such file, 3 no such folder (also for an empty name), 5 a folder or no
// permission.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE templateFile)
{
    if (!HostEnter(HOST_CREATE_FILE))
        return INVALID_HANDLE_VALUE;
    if (name == NULL || access != GENERIC_READ || share != FILE_SHARE_READ || security != NULL ||
        disposition != OPEN_EXISTING || templateFile != NULL ||
        (flags & ~FILE_FLAG_SEQUENTIAL_SCAN) != 0)
        return RefuseOpen(ERROR_INVALID_PARAMETER);
    if (name[0] == '\0')
        return RefuseOpen(ERROR_PATH_NOT_FOUND);
    int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return RefuseOpen(OpenError(errno, name));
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
        return RefuseOpen(ERROR_ACCESS_DENIED);
    }
    HostFile *file = static_cast<HostFile *>(malloc(sizeof(HostFile)));
    if (file == NULL) {
        close(fd);
        return RefuseOpen(ERROR_NOT_ENOUGH_MEMORY);
    }
    file->fd = fd;
    file->type = type;
    HostCountFiles(1);
    return file;
}

DWORD GetFileType(HANDLE handle)
{
    if (!HostEnter(HOST_GET_FILE_TYPE))
        return FILE_TYPE_UNKNOWN;
    if (handle == NULL || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    return static_cast<HostFile *>(handle)->type;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read != NULL)
        *read = 0;
    if (!HostEnter(HOST_READ_FILE))
        return FALSE;
    if (handle == NULL || handle == INVALID_HANDLE_VALUE || read == NULL || overlapped != NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HostFile *file = static_cast<HostFile *>(handle);
    // A regular file delivers what was asked up to its end, as Windows does; loop over short reads.
    DWORD total = 0;
    while (total < toRead) {
        ssize_t got = ::read(file->fd, static_cast<char *>(buffer) + total, toRead - total);
        if (got < 0) {
            SetLastError(ERROR_READ_FAULT);
            return FALSE;
        }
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
    if (handle == NULL || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    HostFile *file = static_cast<HostFile *>(handle);
    close(file->fd);
    free(file);
    HostCountFiles(-1);
    return succeeds;
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (!HostEnter(HOST_GLOBAL_ALLOC))
        return NULL;
    if (flags != (GMEM_MOVEABLE | GMEM_ZEROINIT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    HostBlock *block = static_cast<HostBlock *>(malloc(sizeof(HostBlock) + bytes));
    if (block == NULL) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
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
    if (!HostEnter(HOST_GLOBAL_LOCK))
        return NULL;
    if (block == NULL) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    block->locks++;
    HostCountLocks(1);
    return block->data;
}

// As on Windows: nonzero while the block is still locked, zero once the last lock is gone, and then
// the last error is set to 0 to tell that zero from a failure: a code taken before it is lost.
BOOL GlobalUnlock(HGLOBAL handle)
{
    HostBlock *block = BlockOf(handle);
    bool succeeds = HostEnter(HOST_GLOBAL_UNLOCK);
    if (block == NULL || block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    block->locks--;
    HostCountLocks(-1);
    if (succeeds && block->locks == 0)
        SetLastError(ERROR_SUCCESS);
    return succeeds && block->locks > 0;
}

// As on Windows: NULL on success, the handle back on failure. A locked block is not freed.
HGLOBAL GlobalFree(HGLOBAL handle)
{
    HostBlock *block = BlockOf(handle);
    bool succeeds = HostEnter(HOST_GLOBAL_FREE);
    if (block == NULL || block->locks != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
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
    HostCountSearchLevelAsk();
    int level = ProcessorSearchLevel();
    return level < HostSearchLevelCap() ? level : HostSearchLevelCap();
}

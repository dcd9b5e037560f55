// Host stand-in for the Win32 calls that the library makes, so that the portable sources build and
// run natively for unit tests, sanitizers and fuzzing. It declares only what our code uses, and each
// call does only what the library relies on it for. Test switches live in host_control.h.
#ifndef QZSETUP_HOST_WIN32_H
#define QZSETUP_HOST_WIN32_H

#include <stddef.h>
#include <stdint.h>

typedef int BOOL;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef size_t SIZE_T;
typedef void *HANDLE;
typedef void *HGLOBAL;
typedef void *LPVOID;
typedef const char *LPCSTR;
typedef DWORD *LPDWORD;
typedef struct HostWindow *HWND;
typedef struct HostSecurityAttributes *LPSECURITY_ATTRIBUTES;
typedef struct HostOverlapped *LPOVERLAPPED;

#define TRUE 1
#define FALSE 0
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define GENERIC_READ 0x80000000u
#define FILE_SHARE_READ 0x00000001u
#define OPEN_EXISTING 3u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define FILE_TYPE_UNKNOWN 0x0000u
#define FILE_TYPE_DISK 0x0001u
#define FILE_TYPE_CHAR 0x0002u
#define FILE_TYPE_PIPE 0x0003u

// The codes the stand-in's calls leave as the last error, Windows' numbers for the same causes.
#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_READ_FAULT 30u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_NOT_LOCKED 158u

// The thread's last error, one per thread as on Windows. Not journalled: they acquire nothing.
DWORD GetLastError(void);
void SetLastError(DWORD error);

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL CloseHandle(HANDLE object);
DWORD GetFileType(HANDLE file);

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);

int lstrlenA(LPCSTR text);
int lstrcmpiA(LPCSTR a, LPCSTR b);

HWND FindWindowA(LPCSTR className, LPCSTR title);

#endif

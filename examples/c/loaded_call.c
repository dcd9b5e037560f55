/* Asks QZSETUP.dll the two questions of an upgrade, loading it at run time with LoadLibraryW and
 * GetProcAddress, so that the program still starts, and can say so, when the DLL is missing. It
 * loads the DLL by its full path in the program's own folder, from GetModuleFileNameW: a bare name
 * would let the search path pick up another QZSETUP.dll planted elsewhere, and the ANSI calls
 * cannot name a folder outside the ANSI code page. After each call, GetLastError gives the reason
 * for the answer (0 when the query ran). Build it as a 32-bit or a 64-bit program (each loads the
 * DLL of its own bitness):
 *
 *   i686-w64-mingw32-gcc -municode -I../../include loaded_call.c -o loaded_call.exe
 *   x86_64-w64-mingw32-gcc -municode -I../../include loaded_call.c -o loaded_call64.exe
 *
 *   loaded_call CLASS FILE MARKER
 *
 * prints whether a window of CLASS is open, and whether FILE holds MARKER. Its arguments are read
 * as UTF-16 (wmain; -municode tells MinGW so) and asked through the kit's qzsetup_wide.h, which
 * takes any name, class and text: it hands the DLL only what the DLL reads as it stands, and
 * otherwise gives the answer itself, or 0 with the reason why there is none. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "qzsetup.h"
#include "qzsetup_wide.h"

/* QZSETUP.dll in the folder of this program's own file, by the wide calls, so that a folder the
 * ANSI code page cannot spell (a Japanese name under code page 1252) is as good as any; 0 when
 * that path does not fit, for a path cut short could name another file. */
static int DllBesideProgram(wchar_t *path, DWORD size)
{
    static const wchar_t dllName[] = L"QZSETUP.dll";
    DWORD length = GetModuleFileNameW(NULL, path, size);
    wchar_t *name;
    wchar_t *slash;
    if (length == 0 || length >= size)
        return 0;
    slash = wcsrchr(path, '\\');
    name = slash != NULL ? slash + 1 : path;
    if (path + size - name < (ptrdiff_t)(sizeof dllName / sizeof dllName[0]))
        return 0;
    memcpy(name, dllName, sizeof dllName);
    return 1;
}

int wmain(int argc, wchar_t **argv)
{
    wchar_t dllPath[MAX_PATH];
    HMODULE dll;
    QZSETUP_API_PROC api;
    HWND window;
    int32_t found;
    DWORD reason;

    if (argc != 4) {
        fprintf(stderr, "usage: loaded_call CLASS FILE MARKER\n");
        return 2;
    }
    if (!DllBesideProgram(dllPath, MAX_PATH)) {
        fprintf(stderr, "loaded_call: the path of QZSETUP.dll is too long\n");
        return 3;
    }
    dll = LoadLibraryW(dllPath);
    if (dll == NULL) {
        /* In UTF-8: the C runtime's %ls stops at the first character its locale lacks. */
        char shown[3 * MAX_PATH];
        reason = GetLastError();
        WideCharToMultiByte(CP_UTF8, 0, dllPath, -1, shown, sizeof shown, NULL, NULL);
        fprintf(stderr, "loaded_call: cannot load %s (error %lu)\n", shown, (unsigned long)reason);
        return 3;
    }
    /* The export is the plain name, not the decorated qzSetupAPI@12; it is also ordinal 1. */
    api = (QZSETUP_API_PROC)GetProcAddress(dll, "qzSetupAPI");
    if (api == NULL) {
        fprintf(stderr, "loaded_call: QZSETUP.dll does not export qzSetupAPI\n");
        FreeLibrary(dll);
        return 3;
    }

    /* Command 1002 with a class name and no title: the first window of that class, or NULL. */
    window = QzSetupFindWindowW(api, argv[1], NULL);
    if (window != NULL)
        printf("window of class %ls: 0x%08lX\n", argv[1], (unsigned long)(UINT_PTR)window);
    else
        printf("window of class %ls: none\n", argv[1]);

    /* Command 1000, with the gate phrase this DLL was built with. */
    found = QzSetupFileHasTextW(api, argv[2], argv[3]);
    /* Why, read at once: 0 when the file was searched, 2 when it is missing, and so on
     * (qzsetup.h). */
    reason = GetLastError();
    printf("the file holds %ls: %s (reason %lu)\n", argv[3], found == 1 ? "yes" : "no",
           (unsigned long)reason);

    /* The library keeps nothing between calls, so unloading it loses nothing. */
    FreeLibrary(dll);
    return 0;
}

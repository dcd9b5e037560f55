/* Asks QZSETUP.dll the two questions of an upgrade, loading it at run time with LoadLibraryA and
 * GetProcAddress, so that the program still starts, and can say so, when the DLL is missing. It
 * loads the DLL by its full path in the program's own folder: a bare name would let the search path
 * pick up another QZSETUP.dll planted elsewhere. After each call, GetLastError gives the reason
 * for the answer (0 when the query ran). Build it as a 32-bit or a 64-bit program (each loads the
 * DLL of its own bitness):
 *
 *   i686-w64-mingw32-gcc -municode -I../../include loaded_call.c -o loaded_call.exe
 *   x86_64-w64-mingw32-gcc -municode -I../../include loaded_call.c -o loaded_call64.exe
 *
 *   loaded_call CLASS FILE MARKER
 *
 * prints whether a window of CLASS is open, and whether FILE holds MARKER. Its arguments are read
 * as UTF-16 (wmain; -municode tells MinGW so), and the file name reaches the DLL through
 * QzSetupAnsiFileName, which gives the DLL a form it opens as the same file, whatever the folder
 * is called, or the reason why there is none. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "qzsetup.h"
#include "qzsetup_ansi_file_name.h"
#include "qzsetup_gate_phrase.h"

/* Class names and markers go to the DLL as they are in ANSI: refused unless every character has
 * its own ANSI form (no best fit, which would look for something else). */
static int Narrow(const wchar_t *text, char *out, int size)
{
    BOOL lost = FALSE;
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, out, size, NULL, &lost) != 0 &&
           !lost;
}

/* QZSETUP.dll in the folder of this program's own file; 0 when that path does not fit, for a path
 * cut short could name another file. */
static int DllBesideProgram(char *path, DWORD size)
{
    DWORD length = GetModuleFileNameA(NULL, path, size);
    char *name;
    char *slash;
    DWORD room;
    if (length == 0 || length >= size)
        return 0;
    slash = strrchr(path, '\\');
    name = slash != NULL ? slash + 1 : path;
    room = size - (DWORD)(name - path);
    return (DWORD)snprintf(name, room, "QZSETUP.dll") < room;
}

int wmain(int argc, wchar_t **argv)
{
    char text[400];
    char className[64];
    char fileName[QZSETUP_FILE_NAME_SIZE];
    char marker[64];
    char dllPath[MAX_PATH];
    HMODULE dll;
    QZSETUP_API_PROC api;
    int32_t command;
    int32_t window;
    int32_t found;
    DWORD reason;

    if (argc != 4) {
        fprintf(stderr, "usage: loaded_call CLASS FILE MARKER\n");
        return 2;
    }
    if (!Narrow(argv[1], className, sizeof className) || !Narrow(argv[3], marker, sizeof marker)) {
        fprintf(stderr, "loaded_call: the class name and the marker must be ANSI text\n");
        return 2;
    }

    if (!DllBesideProgram(dllPath, sizeof dllPath)) {
        fprintf(stderr, "loaded_call: the path of QZSETUP.dll is too long\n");
        return 3;
    }
    dll = LoadLibraryA(dllPath);
    if (dll == NULL) {
        fprintf(stderr, "loaded_call: cannot load %s (error %lu)\n", dllPath, GetLastError());
        return 3;
    }
    /* The export is the plain name, not the decorated qzSetupAPI@12; it is also ordinal 1. */
    api = (QZSETUP_API_PROC)GetProcAddress(dll, "qzSetupAPI");
    if (api == NULL) {
        fprintf(stderr, "loaded_call: QZSETUP.dll does not export qzSetupAPI\n");
        FreeLibrary(dll);
        return 3;
    }

    /* Command 1002 with a class name and no title: the first window of that class, or 0. */
    command = SETUP_CMD_FIND_WINDOW;
    window = api(0, &command, className);
    if (window != 0)
        printf("window of class %s: 0x%08lX\n", className, (unsigned long)(uint32_t)window);
    else
        printf("window of class %s: none\n", className);

    /* Command 1000: "file,gate phrase,text". The fields cannot hold a comma. A file name with no
     * form the DLL opens as the same file answers no with the reason, without asking the DLL. */
    found = 0;
    reason = QzSetupAnsiFileName(argv[2], fileName);
    if (reason == ERROR_SUCCESS) {
        if (snprintf(text, sizeof text, "%s,%s,%s", fileName, QZSETUP_GATE_PHRASE, marker) >=
            (int)sizeof text) {
            fprintf(stderr, "loaded_call: file name or marker too long\n");
            FreeLibrary(dll);
            return 2;
        }
        command = SETUP_CMD_FIND_TEXT;
        found = api(0, &command, text);
        /* Why, read at once: 0 when the file was searched, 2 when it is missing,
         * SETUP_ERROR_WRONG_GATE when the phrase does not match, and so on (qzsetup.h). */
        reason = GetLastError();
    }
    printf("the file holds %s: %s (reason %lu)\n", marker, found == 1 ? "yes" : "no",
           (unsigned long)reason);

    /* The library keeps nothing between calls, so unloading it loses nothing. */
    FreeLibrary(dll);
    return 0;
}

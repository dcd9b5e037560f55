/* Asks QZSETUP.dll the two questions of an upgrade, loading it at run time with LoadLibraryA and
 * GetProcAddress, so that the program still starts, and can say so, when the DLL is missing. Build:
 *
 *   i686-w64-mingw32-gcc -I../../include loaded_call.c -o loaded_call.exe
 *
 *   loaded_call CLASS FILE MARKER
 *
 * prints whether a window of CLASS is open, and whether FILE holds MARKER. */
#include <stdio.h>
#include <windows.h>

#include "qzsetup.h"

#ifndef GATE_PHRASE
#define GATE_PHRASE "Marble Crossings"
#endif

int main(int argc, char **argv)
{
    char text[320];
    HMODULE dll;
    QZSETUP_API_PROC api;
    int32_t command;
    int32_t window;
    int32_t found;

    if (argc != 4) {
        fprintf(stderr, "usage: loaded_call CLASS FILE MARKER\n");
        return 2;
    }

    /* A bare name: Windows looks in the program's own folder first. An installer that extracts the
     * DLL to a temporary folder passes the full path instead. */
    dll = LoadLibraryA("QZSETUP.dll");
    if (dll == NULL) {
        fprintf(stderr, "loaded_call: cannot load QZSETUP.dll (error %lu)\n", GetLastError());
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
    window = api(0, &command, argv[1]);
    if (window != 0)
        printf("window of class %s: 0x%08lX\n", argv[1], (unsigned long)(uint32_t)window);
    else
        printf("window of class %s: none\n", argv[1]);

    /* Command 1000: "file,gate phrase,text". The fields cannot hold a comma. */
    if (snprintf(text, sizeof text, "%s,%s,%s", argv[2], GATE_PHRASE, argv[3]) >= (int)sizeof text) {
        fprintf(stderr, "loaded_call: file name or marker too long\n");
        FreeLibrary(dll);
        return 2;
    }
    command = SETUP_CMD_FIND_TEXT;
    found = api(0, &command, text);
    printf("%s holds %s: %s\n", argv[2], argv[3], found == 1 ? "yes" : "no");

    /* The library keeps nothing between calls, so unloading it loses nothing. */
    FreeLibrary(dll);
    return 0;
}

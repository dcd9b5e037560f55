/* Asks QZSETUP.dll the two questions of an upgrade, linked at load time through the import library:
 * the loader finds QZSETUP.dll (beside the program) before main runs, and qzSetupAPI is called like
 * any other function. Build it with the kit's header and import library, for a 32-bit or a 64-bit
 * program (each with the DLL of its own bitness beside it):
 *
 *   i686-w64-mingw32-gcc -I../../include linked_call.c ../../libqzsetup.dll.a -o linked_call.exe
 *   x86_64-w64-mingw32-gcc -I../../include linked_call.c ../../x64/libqzsetup.dll.a -o linked_call64.exe
 *
 *   linked_call CLASS FILE MARKER
 *
 * prints whether a window of CLASS is open, and whether FILE holds MARKER. */
#include <stdio.h>
#include <windows.h>

#include "qzsetup.h"
#include "qzsetup_gate_phrase.h"

int main(int argc, char **argv)
{
    char text[320];
    int32_t command;
    int32_t window;
    int32_t found;
    DWORD reason;

    if (argc != 4) {
        fprintf(stderr, "usage: linked_call CLASS FILE MARKER\n");
        return 2;
    }

    /* Command 1002 with a class name and no title: the first window of that class, or 0. */
    command = SETUP_CMD_FIND_WINDOW;
    window = qzSetupAPI(0, &command, argv[1]);
    if (window != 0)
        printf("window of class %s: 0x%08lX\n", argv[1], (unsigned long)(uint32_t)window);
    else
        printf("window of class %s: none\n", argv[1]);

    /* Command 1000: "file,gate phrase,text". The fields cannot hold a comma. */
    if (snprintf(text, sizeof text, "%s,%s,%s", argv[2], QZSETUP_GATE_PHRASE, argv[3]) >=
        (int)sizeof text) {
        fprintf(stderr, "linked_call: file name or marker too long\n");
        return 2;
    }
    command = SETUP_CMD_FIND_TEXT;
    found = qzSetupAPI(0, &command, text);
    /* Why, read at once: 0 when the file was searched, 2 when it is missing, SETUP_ERROR_WRONG_GATE
     * when the phrase does not match, and so on (qzsetup.h). */
    reason = GetLastError();
    printf("%s holds %s: %s (reason %lu)\n", argv[2], argv[3], found == 1 ? "yes" : "no",
           (unsigned long)reason);
    return 0;
}

/* Asks QZSETUP.dll the two questions of an upgrade, linked at load time through the import library:
 * the loader finds QZSETUP.dll (beside the program) before main runs, and qzSetupAPI is called like
 * any other function. Build it with the kit's header and import library, for a 32-bit or a 64-bit
 * program (each with the DLL of its own bitness beside it):
 *
 *   i686-w64-mingw32-gcc -municode -I../../include linked_call.c ../../libqzsetup.dll.a -o linked_call.exe
 *   x86_64-w64-mingw32-gcc -municode -I../../include linked_call.c ../../x64/libqzsetup.dll.a -o linked_call64.exe
 *
 *   linked_call CLASS FILE MARKER
 *
 * prints whether a window of CLASS is open, and whether FILE holds MARKER. Its arguments are read
 * as UTF-16 (wmain; -municode tells MinGW so), and the file name reaches the DLL through
 * QzSetupAnsiFileName, which gives the DLL a form it opens as the same file, whatever the folder
 * is called, or the reason why there is none. */
#include <stdio.h>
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

int wmain(int argc, wchar_t **argv)
{
    char text[400];
    char className[64];
    char fileName[QZSETUP_FILE_NAME_SIZE];
    char marker[64];
    int32_t command;
    int32_t window;
    int32_t found;
    DWORD reason;

    if (argc != 4) {
        fprintf(stderr, "usage: linked_call CLASS FILE MARKER\n");
        return 2;
    }
    if (!Narrow(argv[1], className, sizeof className) || !Narrow(argv[3], marker, sizeof marker)) {
        fprintf(stderr, "linked_call: the class name and the marker must be ANSI text\n");
        return 2;
    }

    /* Command 1002 with a class name and no title: the first window of that class, or 0. */
    command = SETUP_CMD_FIND_WINDOW;
    window = qzSetupAPI(0, &command, className);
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
            fprintf(stderr, "linked_call: file name or marker too long\n");
            return 2;
        }
        command = SETUP_CMD_FIND_TEXT;
        found = qzSetupAPI(0, &command, text);
        /* Why, read at once: 0 when the file was searched, 2 when it is missing,
         * SETUP_ERROR_WRONG_GATE when the phrase does not match, and so on (qzsetup.h). */
        reason = GetLastError();
    }
    printf("the file holds %s: %s (reason %lu)\n", marker, found == 1 ? "yes" : "no",
           (unsigned long)reason);
    return 0;
}

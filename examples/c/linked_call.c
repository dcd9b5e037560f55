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
 * as UTF-16 (wmain; -municode tells MinGW so) and asked through the kit's qzsetup_wide.h, which
 * takes any name, class and text: it hands the DLL only what the DLL reads as it stands, and
 * otherwise gives the answer itself, or 0 with the reason why there is none. */
#include <stdio.h>
#include <windows.h>

#include "qzsetup.h"
#include "qzsetup_wide.h"

int wmain(int argc, wchar_t **argv)
{
    HWND window;
    int32_t found;
    DWORD reason;

    if (argc != 4) {
        fprintf(stderr, "usage: linked_call CLASS FILE MARKER\n");
        return 2;
    }

    /* Command 1002 with a class name and no title: the first window of that class, or NULL. */
    window = QzSetupFindWindowW(qzSetupAPI, argv[1], NULL);
    if (window != NULL)
        printf("window of class %ls: 0x%08lX\n", argv[1], (unsigned long)(UINT_PTR)window);
    else
        printf("window of class %ls: none\n", argv[1]);

    /* Command 1000, with the gate phrase this DLL was built with. */
    found = QzSetupFileHasTextW(qzSetupAPI, argv[2], argv[3]);
    /* Why, read at once: 0 when the file was searched, 2 when it is missing, and so on
     * (qzsetup.h). */
    reason = GetLastError();
    printf("the file holds %ls: %s (reason %lu)\n", argv[3], found == 1 ? "yes" : "no",
           (unsigned long)reason);
    return 0;
}

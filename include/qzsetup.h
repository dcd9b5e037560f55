/* QZSETUP.dll: setup helper functions for Windows installers, 32-bit and (the x64 twin) 64-bit.
 *
 * One exported function, qzSetupAPI, stdcall (x64 has only its one calling convention), exported by
 * its plain name at ordinal 1. Set *command to a command code and pass the command's fields as one
 * ANSI text, separated by commas (no quoting: a field cannot hold a comma). The answer is returned
 * and also written over *command.
 *
 *   SETUP_CMD_FIND_TEXT   "file,gate phrase,text"  1 when the file holds the text spread out with
 *                                                  one space between characters, else 0
 *   SETUP_CMD_FIND_WINDOW "class,title"            the top-level window's handle, else 0; a
 *                                                  64-bit caller widens it by sign extension:
 *                                                  (HWND)(INT_PTR)answer
 *   any other code                                 SETUP_RESULT_NO_COMMAND; the text is not read
 *
 * Every call also leaves the reason for its answer in the thread's last error (GetLastError):
 * ERROR_SUCCESS (0) when the command ran its query, whatever it found; the system's own code when
 * the system refused (opening the file: 2 no such file, 3 no such folder, 5 access denied or a
 * folder, 32 held open for writing by another program; reading it; memory); or one of the
 * SETUP_ERROR_ codes below when the library itself refused the request.
 *
 * Usable from C and C++; link with libqzsetup.dll.a or load the DLL at run time. */
#ifndef QZSETUP_H
#define QZSETUP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SETUP_CMD_FIND_TEXT 1000
#define SETUP_CMD_FIND_WINDOW 1002
#define SETUP_RESULT_NO_COMMAND (-42)

/* The library's own refusals, as standard Win32 codes whose system text (FormatMessage) fits the
 * case; none of them is a code that opening or reading a file gives. Each one's comment, the
 * system's name of the code and then its meaning, is what the README's table of reasons, the
 * include files and qzcall say of it (scripts/reasons.sh reads them). */
#define SETUP_ERROR_NO_COMMAND 1      /* ERROR_INVALID_FUNCTION: no command has that code, or the
                                         command pointer is null; the answer is -42 */
#define SETUP_ERROR_NO_TEXT 87        /* ERROR_INVALID_PARAMETER: the argument text is a null
                                         pointer */
#define SETUP_ERROR_FIELD_TOO_LONG 24 /* ERROR_BAD_LENGTH: a field does not fit its capacity, and
                                         nothing was looked up; from the include files, a text too
                                         long for its field (the file was opened, not read) */
#define SETUP_ERROR_WRONG_GATE 12     /* ERROR_INVALID_ACCESS: command 1000: the gate phrase does
                                         not match; the file was opened, not read */
#define SETUP_ERROR_NOT_A_FILE 50     /* ERROR_NOT_SUPPORTED: command 1000: the name opens a pipe or
                                         a device, not a disk file */

/* Refusals of the include files (qzsetup.nsh, qzsetup.iss) and of the C hosts' helpers
 * (qzsetup_wide.h, QzSetupAnsiFileName), which turn UTF-16 strings into the ANSI fields the DLL
 * reads; the DLL itself never gives them, and it did not search. */
#define SETUP_ERROR_NO_ANSI_NAME 1113 /* ERROR_NO_UNICODE_TRANSLATION: the file name has no exact
                                         ANSI form, not even its short (8.3) one; or the text has
                                         none (the file was opened, not read) */
#define SETUP_ERROR_NAME_TOO_LONG 206 /* ERROR_FILENAME_EXCED_RANGE: the file name's exact ANSI
                                         form, short form included, does not fit the file name
                                         field */
#define SETUP_ERROR_COMMA_IN_NAME 160 /* ERROR_BAD_ARGUMENTS: the file name holds a comma, at which
                                         the DLL would cut it, and no short form without one opens
                                         the same file */
#define SETUP_ERROR_COMMA_IN_TEXT 13  /* ERROR_INVALID_DATA: the text holds a comma, at which the
                                         DLL would cut it (the file was opened, not read) */
#define SETUP_ERROR_NO_WINDOW_NAME 1407 /* ERROR_CANNOT_FIND_WND_CLASS: a lookup or a wait was
                                           given neither a class name nor a title, so nothing was
                                           looked up: an unset name never reads as an open window */
#define SETUP_ERROR_BAD_TIMEOUT 1709  /* RPC_S_INVALID_TIMEOUT: a wait's timeout is not a whole
                                         number of milliseconds from 0 to 4294967295, or -1 for no
                                         limit, so nothing was looked up */

#if defined(_WIN32)
#define QZSETUP_CALL __stdcall
#else
#define QZSETUP_CALL
#endif

/* reserved: never read. command: the code on entry, the answer on return; when it is null nothing is
 * written and the answer is SETUP_RESULT_NO_COMMAND. text: the fields; a null text answers 0. */
int32_t QZSETUP_CALL qzSetupAPI(int32_t reserved, int32_t *command, const char *text);

typedef int32_t(QZSETUP_CALL *QZSETUP_API_PROC)(int32_t reserved, int32_t *command,
                                                const char *text);

#ifdef __cplusplus
}
#endif

#endif

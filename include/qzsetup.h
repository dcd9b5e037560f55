/* QZSETUP.dll: setup helper functions for 32-bit Windows installers.
 *
 * One exported function, qzSetupAPI, stdcall, exported by its plain name at ordinal 1. Set *command
 * to a command code and pass the command's fields as one ANSI text, separated by commas (no quoting:
 * a field cannot hold a comma). The answer is returned and also written over *command.
 *
 *   SETUP_CMD_FIND_TEXT   "file,gate phrase,text"  1 when the file holds the text spread out with
 *                                                  one space between characters, else 0
 *   SETUP_CMD_FIND_WINDOW "class,title"            the top-level window's handle, else 0
 *   any other code                                 SETUP_RESULT_NO_COMMAND; the text is not read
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

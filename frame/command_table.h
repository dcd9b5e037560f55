// The command codes that qzSetupAPI answers, with the fields each one takes.
#ifndef QZSETUP_COMMAND_TABLE_H
#define QZSETUP_COMMAND_TABLE_H

#include <stdint.h>

#include "../include/qzsetup.h"
#include "../platform/win32.h"

const int SETUP_MAX_FIELDS = 3;

struct SetupCommand {
    int32_t code;
    int fieldCount;
    int capacity[SETUP_MAX_FIELDS]; // bytes, terminator included
    // The answer; *reason gets why (0 when the query ran, else the code of the refusal).
    int32_t (*run)(char *const fields[], DWORD *reason);
};

// The command for a code, or null when the code names none.
const SetupCommand *FindSetupCommand(int32_t code);

// Splits text into the command's fields and runs it. A null text (SETUP_ERROR_NO_TEXT), or a field
// that does not fit its storage (SETUP_ERROR_FIELD_TOO_LONG), answers 0 without running the
// command: a shortened file name or text would ask a different question than the caller did.
int32_t RunSetupCommand(const SetupCommand *command, const char *text, DWORD *reason);

#endif

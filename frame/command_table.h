// The command codes that qzSetupAPI answers, with the fields each one takes.
#ifndef QZSETUP_COMMAND_TABLE_H
#define QZSETUP_COMMAND_TABLE_H

#include <stdint.h>

#include "../include/qzsetup.h"

const int SETUP_MAX_FIELDS = 3;

struct SetupCommand {
    int32_t code;
    int fieldCount;
    int capacity[SETUP_MAX_FIELDS]; // bytes, terminator included
    int32_t (*run)(char *const fields[]);
};

// The command for a code, or null when the code names none.
const SetupCommand *FindSetupCommand(int32_t code);

// Splits text into the command's fields and runs it. A null text, or a field that does not fit its
// storage, answers 0 without running the command: a shortened file name or text would ask a
// different question than the caller did.
int32_t RunSetupCommand(const SetupCommand *command, const char *text);

#endif

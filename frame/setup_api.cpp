// qzSetupAPI, the library's one export: a command code in, an answer out.
//
//   reserved  a 32-bit value that is never read
//   command   the code on entry; the answer is written over it on every call
//   text      the command's fields, comma-separated; not read for a code without a command
//
// The answer is returned as well. It is SETUP_RESULT_NO_COMMAND (-42) for a code without a command
// and for a null command pointer (nothing can be written then); otherwise the command's own answer.
//
// The reason for the answer is the thread's last error on return: 0 when the command ran its query,
// the system's code when a platform call refused, a SETUP_ERROR_ code when the library refused. It
// is set as the very last step, because the release calls on the way out may change it.
#include "command_table.h"

extern "C" int32_t QZSETUP_CALL qzSetupAPI(int32_t reserved, int32_t *command, const char *text)
{
    (void)reserved;
    if (command == nullptr) {
        SetLastError(SETUP_ERROR_NO_COMMAND);
        return SETUP_RESULT_NO_COMMAND;
    }
    int32_t answer = SETUP_RESULT_NO_COMMAND;
    DWORD reason = SETUP_ERROR_NO_COMMAND;
    const SetupCommand *setupCommand = FindSetupCommand(*command);
    if (setupCommand != nullptr) {
        reason = ERROR_SUCCESS;
        answer = RunSetupCommand(setupCommand, text, &reason);
    }
    *command = answer;
    SetLastError(reason);
    return answer;
}

#include "command_table.h"

#include "../queries/file_search.h"
#include "../queries/window_lookup.h"
#include "split_field.h"

namespace {

constexpr SetupCommand SETUP_COMMANDS[] = {
    {SETUP_CMD_FIND_TEXT,
     FIND_TEXT_FIELD_COUNT,
     {FIND_TEXT_FILE_NAME_SIZE, FIND_TEXT_GATE_SIZE, FIND_TEXT_TEXT_SIZE},
     FindTextCommand},
    {SETUP_CMD_FIND_WINDOW,
     FIND_WINDOW_FIELD_COUNT,
     {FIND_WINDOW_CLASS_SIZE, FIND_WINDOW_TITLE_SIZE, 0},
     FindWindowCommand},
};

// Room for the fields of the command that takes the most, summed from the capacities above, so that
// a capacity changed in its query's header resizes the storage with it.
constexpr int LargestFieldStorage()
{
    int largest = 0;
    for (const SetupCommand &command : SETUP_COMMANDS) {
        int size = 0;
        for (int i = 0; i < command.fieldCount; i++)
            size += command.capacity[i];
        largest = size > largest ? size : largest;
    }
    return largest;
}

const int SETUP_FIELD_STORAGE_SIZE = LargestFieldStorage();

} // namespace

const SetupCommand *FindSetupCommand(int32_t code)
{
    for (const SetupCommand &command : SETUP_COMMANDS)
        if (command.code == code)
            return &command;
    return nullptr;
}

int32_t RunSetupCommand(const SetupCommand *command, const char *text, DWORD *reason)
{
    if (text == nullptr) {
        *reason = SETUP_ERROR_NO_TEXT;
        return 0;
    }
    char storage[SETUP_FIELD_STORAGE_SIZE];
    char *fields[SETUP_MAX_FIELDS];
    char *next = storage;
    for (int i = 0; i < command->fieldCount; i++) {
        fields[i] = next;
        const char *stop = SplitField(text, fields[i], command->capacity[i]);
        if (!FieldComplete(stop)) {
            *reason = SETUP_ERROR_FIELD_TOO_LONG;
            return 0;
        }
        text = *stop == ',' ? stop + 1 : stop;
        next += command->capacity[i];
    }
    return command->run(fields, reason);
}

#include "command_table.h"

#include "../queries/file_search.h"
#include "../queries/window_lookup.h"
#include "split_field.h"

namespace {

const SetupCommand SETUP_COMMANDS[] = {
    {SETUP_CMD_FIND_TEXT,
     3,
     {FIND_TEXT_FILE_NAME_SIZE, FIND_TEXT_GATE_SIZE, FIND_TEXT_TEXT_SIZE},
     FindTextCommand},
    {SETUP_CMD_FIND_WINDOW, 2, {FIND_WINDOW_CLASS_SIZE, FIND_WINDOW_TITLE_SIZE, 0}, FindWindowCommand},
};

static_assert(FIND_TEXT_FILE_NAME_SIZE + FIND_TEXT_GATE_SIZE + FIND_TEXT_TEXT_SIZE <=
                  SETUP_FIELD_STORAGE_SIZE,
              "the fields of the file text search fit the field storage");
static_assert(FIND_WINDOW_CLASS_SIZE + FIND_WINDOW_TITLE_SIZE <= SETUP_FIELD_STORAGE_SIZE,
              "the fields of the window lookup fit the field storage");

} // namespace

const SetupCommand *FindSetupCommand(int32_t code)
{
    for (const SetupCommand &command : SETUP_COMMANDS)
        if (command.code == code)
            return &command;
    return nullptr;
}

int32_t RunSetupCommand(const SetupCommand *command, const char *text)
{
    if (text == nullptr)
        return 0;
    char storage[SETUP_FIELD_STORAGE_SIZE];
    char *fields[SETUP_MAX_FIELDS];
    char *next = storage;
    for (int i = 0; i < command->fieldCount; i++) {
        fields[i] = next;
        const char *stop = SplitField(text, fields[i], command->capacity[i]);
        if (!FieldComplete(stop))
            return 0;
        text = *stop == ',' ? stop + 1 : stop;
        next += command->capacity[i];
    }
    return command->run(fields);
}

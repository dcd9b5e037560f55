// Command 1002: the handle of a top-level window with a given class name, title, or both.
#ifndef QZSETUP_WINDOW_LOOKUP_H
#define QZSETUP_WINDOW_LOOKUP_H

#include <stdint.h>

#include "../platform/win32.h"

// The fields, in order: class name, title; their capacities in bytes, terminator included.
const int FIND_WINDOW_FIELD_COUNT = 2;
const int FIND_WINDOW_CLASS_SIZE = 16;
const int FIND_WINDOW_TITLE_SIZE = 32;

// An empty class name looks up by title alone, with the title as given even when it is empty too;
// else an empty title looks up by class alone; else by both.
HWND LookupWindow(const char *className, const char *title);

// The command as the frame runs it: fields are class name, title. The handle travels as 32 bits;
// the reason is always 0, found or not.
int32_t FindWindowCommand(char *const fields[], DWORD *reason);

#endif

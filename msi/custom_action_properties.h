// The public properties that qzsetupca.dll's custom actions read and set, each named once, here:
// the build hands them to the WiX include (cmake/custom_actions.cmake) as preprocessor variables of
// the same names, and to the tests as shell words.
#ifndef QZSETUP_CUSTOM_ACTION_PROPERTIES_H
#define QZSETUP_CUSTOM_ACTION_PROPERTIES_H

// Read by QzSetupFileHasText: the file, and the text it may hold spread out.
#define QZSETUP_PROPERTY_FILE L"QZSETUP_FILE"
#define QZSETUP_PROPERTY_TEXT L"QZSETUP_TEXT"
// Read by QzSetupFindWindow and QzSetupWaitWindowClosed: the window's class name and title.
#define QZSETUP_PROPERTY_CLASS L"QZSETUP_CLASS"
#define QZSETUP_PROPERTY_TITLE L"QZSETUP_TITLE"
// Read by QzSetupWaitWindowClosed: how long to wait, in milliseconds (0 to 4294967295).
#define QZSETUP_PROPERTY_TIMEOUT_MS L"QZSETUP_TIMEOUT_MS"

// The answers, "1" or "0", one for each action.
#define QZSETUP_PROPERTY_HAS_TEXT L"QZSETUP_HAS_TEXT"
#define QZSETUP_PROPERTY_WINDOW_OPEN L"QZSETUP_WINDOW_OPEN"
#define QZSETUP_PROPERTY_WINDOW_CLOSED L"QZSETUP_WINDOW_CLOSED"
// Set by each action: the reason for its answer, in decimal, as the DLL's table of reasons has it.
#define QZSETUP_PROPERTY_REASON L"QZSETUP_REASON"

#endif

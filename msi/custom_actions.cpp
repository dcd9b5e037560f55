// qzsetupca.dll: the library's two questions as Windows Installer custom actions, for MSI packages,
// which call a DLL only as `UINT __stdcall Entry(MSIHANDLE)` (Type 1, immediate). Windows Installer
// writes a Type 1 DLL out alone to a temporary file, where no QZSETUP.dll lies beside it: so this
// DLL holds the library's own sources and calls their qzSetupAPI in its own process, through the C
// hosts' helpers (qzsetup_wide.h), so that any file name, text, class and title works as it does
// from the include files.
//
// Each action reads its public properties (custom_action_properties.h), sets its answer, "1" or
// "0", and QZSETUP_REASON, the reason in decimal, logs one line, and returns ERROR_SUCCESS whatever
// it found: the answer is in the properties, and an action that failed would end the install.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include "custom_action_properties.h"
#include "qzsetup_wide.h"

namespace {

const int MAX_INPUTS = 3;
// The longest property read, in UTF-16 units, whose bytes and terminator stay within 31 bits.
const DWORD MAX_PROPERTY_UNITS = 0x3FFFFFFF;
// The most pieces a log line has: nine for the action, its answer and its reason, five for each
// input and the closing parenthesis.
const int MAX_LINE_PARTS = 9 + 5 * MAX_INPUTS + 1;
// Units of a DWORD in decimal, terminator included.
const int DECIMAL_SIZE = 11;

// The property's value on the process heap, or null with *reason. MsiGetPropertyW gives its length
// first, then the value; a property that is not set reads as empty.
wchar_t *ReadProperty(MSIHANDLE install, const wchar_t *name, DWORD *reason)
{
    HANDLE heap = GetProcessHeap();
    wchar_t none[1] = {0};
    wchar_t *value = nullptr;
    DWORD size = 0; // value's room in units, terminator included
    for (;;) {
        DWORD length = size;
        UINT status = MsiGetPropertyW(install, name, value != nullptr ? value : none, &length);
        if (status == ERROR_SUCCESS && value != nullptr)
            return value;
        if (value != nullptr)
            HeapFree(heap, 0, value);
        value = nullptr;
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) {
            *reason = status;
            return nullptr;
        }
        // length is the value's, without its terminator; read again if it grew in between.
        if (length >= MAX_PROPERTY_UNITS) {
            *reason = ERROR_NOT_ENOUGH_MEMORY;
            return nullptr;
        }
        size = length + 1;
        value = static_cast<wchar_t *>(HeapAlloc(heap, 0, size * sizeof(wchar_t)));
        if (value == nullptr) {
            *reason = ERROR_NOT_ENOUGH_MEMORY;
            return nullptr;
        }
    }
}

// The properties an action reads. One that cannot be read gives the reason, which the action
// answers with instead of asking, and reads as empty in the log.
struct Inputs {
    const wchar_t *name[MAX_INPUTS];
    wchar_t *value[MAX_INPUTS]; // on the process heap; null where it could not be read
    int count;
    DWORD reason;

    Inputs(MSIHANDLE install, const wchar_t *first, const wchar_t *second,
           const wchar_t *third = nullptr)
        : name{first, second, third}, value{}, count(third != nullptr ? 3 : 2),
          reason(ERROR_SUCCESS)
    {
        for (int i = 0; i < count; i++) {
            DWORD failure = ERROR_SUCCESS;
            value[i] = ReadProperty(install, name[i], &failure);
            if (value[i] == nullptr && reason == ERROR_SUCCESS)
                reason = failure;
        }
    }

    ~Inputs()
    {
        for (int i = 0; i < count; i++)
            if (value[i] != nullptr)
                HeapFree(GetProcessHeap(), 0, value[i]);
    }

    const wchar_t *Text(int i) const { return value[i] != nullptr ? value[i] : L""; }
};

void Decimal(DWORD value, wchar_t out[DECIMAL_SIZE])
{
    wchar_t digits[DECIMAL_SIZE];
    int count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < count; i++)
        out[i] = digits[count - 1 - i];
    out[count] = 0;
}

// The timeout as the include files take it: a whole number of milliseconds from 0 to 4294967295
// written plainly (no sign, space, fraction or leading zero), or -1 for no limit (INFINITE). Any
// other text is no timeout, rather than one that wrapped round to a short wait.
bool ReadMilliseconds(const wchar_t *text, DWORD *milliseconds)
{
    if (text[0] == L'-' && text[1] == L'1' && text[2] == 0) {
        *milliseconds = INFINITE;
        return true;
    }
    if (text[0] == 0 || (text[0] == L'0' && text[1] != 0))
        return false;
    DWORD value = 0;
    for (; *text != 0; text++) {
        if (*text < L'0' || *text > L'9')
            return false;
        DWORD digit = static_cast<DWORD>(*text - L'0');
        if (value > (0xFFFFFFFFu - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    *milliseconds = value;
    return true;
}

// The parts joined, on the process heap; null when there is no memory for them.
wchar_t *Join(const wchar_t *const parts[], int count)
{
    SIZE_T length = 0;
    for (int i = 0; i < count; i++)
        length += static_cast<SIZE_T>(lstrlenW(parts[i]));
    wchar_t *line =
        static_cast<wchar_t *>(HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(wchar_t)));
    if (line == nullptr)
        return nullptr;
    wchar_t *end = line;
    for (int i = 0; i < count; i++)
        for (const wchar_t *c = parts[i]; *c != 0; c++)
            *end++ = *c;
    *end = 0;
    return line;
}

// The line in the install's log, as INSTALLMESSAGE_INFO. Windows Installer formats the record's
// template, and Wine the fields it inserts as well, so the line is the template itself with each
// bracket and brace written as its escape, [\[], lest a name or a title be read as a property.
void Log(MSIHANDLE install, const wchar_t *line)
{
    SIZE_T length = 0;
    for (const wchar_t *c = line; *c != 0; c++)
        length += *c == L'[' || *c == L']' || *c == L'{' || *c == L'}' ? 4 : 1;
    wchar_t *escaped =
        static_cast<wchar_t *>(HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(wchar_t)));
    MSIHANDLE record = MsiCreateRecord(0);
    if (escaped != nullptr && record != 0) {
        wchar_t *end = escaped;
        for (const wchar_t *c = line; *c != 0; c++) {
            bool special = *c == L'[' || *c == L']' || *c == L'{' || *c == L'}';
            if (special) {
                *end++ = L'[';
                *end++ = L'\\';
            }
            *end++ = *c;
            if (special)
                *end++ = L']';
        }
        *end = 0;
        MsiRecordSetStringW(record, 0, escaped);
        MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
    }
    if (record != 0)
        MsiCloseHandle(record);
    if (escaped != nullptr)
        HeapFree(GetProcessHeap(), 0, escaped);
}

// Sets the answer and the reason, and logs them with the inputs read:
//   QzSetupFindWindow: QZSETUP_WINDOW_OPEN=1 QZSETUP_REASON=0 (QZSETUP_CLASS="MyApp" QZSETUP_TITLE="")
UINT Answer(MSIHANDLE install, const wchar_t *action, const Inputs &inputs, const wchar_t *answerName,
            bool answer, DWORD reason)
{
    wchar_t reasonText[DECIMAL_SIZE];
    Decimal(reason, reasonText);
    const wchar_t *answerText = answer ? L"1" : L"0";
    MsiSetPropertyW(install, answerName, answerText);
    MsiSetPropertyW(install, QZSETUP_PROPERTY_REASON, reasonText);

    const wchar_t *parts[MAX_LINE_PARTS] = {action, L": ", answerName, L"=", answerText, L" ",
                                            QZSETUP_PROPERTY_REASON, L"=", reasonText};
    int count = 9;
    for (int i = 0; i < inputs.count; i++) {
        parts[count++] = i == 0 ? L" (" : L" ";
        parts[count++] = inputs.name[i];
        parts[count++] = L"=\"";
        parts[count++] = inputs.Text(i);
        parts[count++] = L"\"";
    }
    parts[count++] = L")";
    wchar_t *line = Join(parts, count);
    if (line != nullptr) {
        Log(install, line);
        HeapFree(GetProcessHeap(), 0, line);
    }
    return ERROR_SUCCESS;
}

} // namespace

// QZSETUP_HAS_TEXT: 1 when QZSETUP_FILE holds QZSETUP_TEXT spread out (command 1000).
extern "C" UINT __stdcall QzSetupFileHasText(MSIHANDLE install)
{
    Inputs inputs(install, QZSETUP_PROPERTY_FILE, QZSETUP_PROPERTY_TEXT);
    int32_t found = 0;
    DWORD reason = inputs.reason;
    if (reason == ERROR_SUCCESS) {
        found = QzSetupFileHasTextW(qzSetupAPI, inputs.value[0], inputs.value[1]);
        reason = GetLastError();
    }
    return Answer(install, L"QzSetupFileHasText", inputs, QZSETUP_PROPERTY_HAS_TEXT, found == 1,
                  reason);
}

// QZSETUP_WINDOW_OPEN: 1 when a top-level window of class QZSETUP_CLASS and title QZSETUP_TITLE is
// open (command 1002; an empty one places no condition, both empty are no lookup, with reason
// SETUP_ERROR_NO_WINDOW_NAME).
extern "C" UINT __stdcall QzSetupFindWindow(MSIHANDLE install)
{
    Inputs inputs(install, QZSETUP_PROPERTY_CLASS, QZSETUP_PROPERTY_TITLE);
    HWND window = nullptr;
    DWORD reason = inputs.reason;
    if (reason == ERROR_SUCCESS) {
        window = QzSetupFindWindowW(qzSetupAPI, inputs.value[0], inputs.value[1]);
        reason = GetLastError();
    }
    return Answer(install, L"QzSetupFindWindow", inputs, QZSETUP_PROPERTY_WINDOW_OPEN,
                  window != nullptr, reason);
}

// QZSETUP_WINDOW_CLOSED: 1 once no such window is open, waiting up to QZSETUP_TIMEOUT_MS for it to
// close; 0 when one is still open then, or when the lookup cannot run or the timeout is none
// (SETUP_ERROR_BAD_TIMEOUT, before any lookup).
extern "C" UINT __stdcall QzSetupWaitWindowClosed(MSIHANDLE install)
{
    Inputs inputs(install, QZSETUP_PROPERTY_CLASS, QZSETUP_PROPERTY_TITLE,
                  QZSETUP_PROPERTY_TIMEOUT_MS);
    int closed = 0;
    DWORD timeout = 0;
    DWORD reason = inputs.reason;
    if (reason == ERROR_SUCCESS && !ReadMilliseconds(inputs.value[2], &timeout))
        reason = SETUP_ERROR_BAD_TIMEOUT;
    if (reason == ERROR_SUCCESS) {
        closed = QzSetupWaitWindowClosedW(qzSetupAPI, inputs.value[0], inputs.value[1], timeout);
        reason = GetLastError();
    }
    return Answer(install, L"QzSetupWaitWindowClosed", inputs, QZSETUP_PROPERTY_WINDOW_CLOSED,
                  closed == 1, reason);
}

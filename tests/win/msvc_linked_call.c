/* A C program linked as MSVC's toolchain links one, against the kit's qzsetup.lib; built by
 * msvc_import_test.sh with clang-cl and lld-link. No Windows SDK is at hand, so it has no C runtime
 * and no <windows.h> (MinGW's does not compile in clang-cl's MSVC mode): it takes the kit's
 * qzsetup.h and phrase header alone, declares the few KERNEL32 calls it makes and starts at Start.
 *
 *   msvc_linked_call FILE
 *
 * asks a code without a command, then whether FILE holds Migrated, and prints each answer:
 *
 *   code 1: answer -42, command -42, reason 1
 *   code 1000: answer 1, reason 0
 */
#include "qzsetup.h"
#include "qzsetup_gate_phrase.h"

#define STD_OUTPUT_HANDLE ((unsigned long)-11)

__declspec(dllimport) void *__stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(void *file, const void *data, unsigned long size,
                                              unsigned long *written, void *overlapped);
__declspec(dllimport) unsigned long __stdcall GetLastError(void);
__declspec(dllimport) char *__stdcall GetCommandLineA(void);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

/* Both return the end of what they wrote, unterminated. */
static char *Append(char *at, const char *text)
{
    while (*text)
        *at++ = *text++;
    return at;
}

/* 32 bits: a 64-bit division would call the C runtime's helper on x86. */
static char *AppendNumber(char *at, int32_t value)
{
    char digits[12];
    int count = 0;
    uint32_t magnitude = value < 0 ? 0 - (uint32_t)value : (uint32_t)value;
    if (value < 0)
        *at++ = '-';
    do {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0)
        *at++ = digits[--count];
    return at;
}

/* The command line after the program's name, quoted or not. */
static const char *Argument(void)
{
    const char *at = GetCommandLineA();
    if (*at == '"') {
        for (++at; *at && *at != '"'; ++at) {
        }
        if (*at)
            ++at;
    } else {
        while (*at && *at != ' ')
            ++at;
    }
    while (*at == ' ')
        ++at;
    return at;
}

void __stdcall Start(void)
{
    static char fields[512], report[256];
    char *out = report, *field;
    unsigned long written, reason;
    int32_t command = 1, answer;

    answer = qzSetupAPI(0, &command, "");
    reason = GetLastError();
    out = AppendNumber(Append(out, "code 1: answer "), answer);
    out = AppendNumber(Append(out, ", command "), command);
    out = AppendNumber(Append(out, ", reason "), (int32_t)reason);

    field = Append(Append(Append(fields, Argument()), ","), QZSETUP_GATE_PHRASE);
    *Append(field, ",Migrated") = '\0';
    command = SETUP_CMD_FIND_TEXT;
    answer = qzSetupAPI(0, &command, fields);
    reason = GetLastError();
    out = AppendNumber(Append(out, "\ncode 1000: answer "), answer);
    out = AppendNumber(Append(out, ", reason "), (int32_t)reason);
    out = Append(out, "\n");

    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), report, (unsigned long)(out - report), &written, 0);
    ExitProcess(0);
}

// A table row's name with the place where the row is written, and the checks of one row: a row that
// fails is reported once, at its own line in its table, with each check that differs, rather than
// at the line of the harness that ran it. Shared by the host unit tests and the Wine programs.
#ifndef QZSETUP_ROW_REPORT_H
#define QZSETUP_ROW_REPORT_H

#include <stdio.h>

#include <string>

// A row's name, a sentence. Its place is taken where the name is written, which is where the row
// is: default arguments are evaluated at the call, and there __builtin_FILE and __builtin_LINE
// give the caller's file and line (GCC and Clang). A row made in a loop is placed at the line that
// makes it.
struct RowName {
    std::string text;
    const char *file;
    int line;

    RowName(const char *name, const char *where = __builtin_FILE(), int at = __builtin_LINE())
        : text(name), file(where), line(at)
    {
    }
    RowName(const std::string &name, const char *where = __builtin_FILE(), int at = __builtin_LINE())
        : text(name), file(where), line(at)
    {
    }
};

// How a failing row's message begins.
inline std::string RowTitle(const RowName &row)
{
    return "the row \"" + row.text + "\"";
}

// A text as it can be read in a report: quoted, with bytes outside printable ASCII as \xNN.
inline std::string Quoted(const std::string &bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out + "\"";
}

// The checks of one row: nothing for those that hold, a line "  what: expected E, got G" for each
// that does not.
class RowReport {
public:
    bool Check(const char *what, long long expected, long long got)
    {
        if (expected == got)
            return true;
        Fail(std::string(what) + ": expected " + std::to_string(expected) + ", got " + std::to_string(got));
        return false;
    }
    bool Check(const char *what, const std::string &expected, const std::string &got)
    {
        if (expected == got)
            return true;
        Fail(std::string(what) + ": expected " + Quoted(expected) + ", got " + Quoted(got));
        return false;
    }
    // A difference the harness words itself, such as a journal's first call that differs; an empty
    // one is none.
    void Fail(const std::string &difference)
    {
        if (!difference.empty())
            lines_ += "  " + difference + "\n";
    }

    bool Passed() const { return lines_.empty(); }
    const std::string &Lines() const { return lines_; }

private:
    std::string lines_;
};

#endif

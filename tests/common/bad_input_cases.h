// The bad input table, shared by the host unit tests and the Win32 test program under Wine: every
// field of both commands at lengths 0, capacity - 1, capacity, capacity + 1 and ten times capacity,
// then every byte from 0x80 to 0xFF and double-byte lead bytes in every field. Each platform
// creates the files and windows named here and checks every row with the argument text placed
// right before an inaccessible page.
//
// Field values are cut from one repeating alphabet, so a value one byte too long begins with the
// value that fits. A library that shortened a field instead of refusing it would find the fixture
// and answer wrongly.
#ifndef QZSETUP_BAD_INPUT_CASES_H
#define QZSETUP_BAD_INPUT_CASES_H

#include <stdint.h>

#include <string>
#include <vector>

#include "qzsetup.h"
#include "search_cases.h"

namespace bad_input {

const int FILE_NAME_CAPACITY = 260;
const int GATE_CAPACITY = 17;
const int TEXT_CAPACITY = 32;
const int CLASS_CAPACITY = 16;
const int TITLE_CAPACITY = 32;

inline std::vector<int> Lengths(int capacity)
{
    return {0, capacity - 1, capacity, capacity + 1, 10 * capacity};
}

// n bytes of a repeating alphabet, starting at a different letter for each seed.
inline std::string Fill(int n, int seed)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (int i = 0; i < n; i++)
        out += alphabet[(seed + i) % 36];
    return out;
}

// n consecutive bytes from first upwards, never past 0xFF.
inline std::string HighBytes(int first, int n)
{
    std::string out;
    for (int b = first; b < first + n && b <= 0xFF; b++)
        out += static_cast<char>(b);
    return out;
}

// Double-byte lead bytes (as in code pages 932, 936, 949, 950) followed by trail bytes, and a
// lone lead byte at the end, where a splitter that skips two bytes per lead byte would step over
// the comma or the terminator.
const char *const LEAD_BYTES = "\x81\x40\x82\xa0\x88\x9f\xe0\x40\xfc\xfc\x81";

inline std::string Text31()
{
    return Fill(31, 7);
}

// Every text a row looks for that fits; the fixture files hold all of them, spread.
inline std::vector<std::string> HighTexts()
{
    std::vector<std::string> texts;
    for (int first = 0x80; first <= 0xFF; first += TEXT_CAPACITY - 1)
        texts.push_back(HighBytes(first, TEXT_CAPACITY - 1));
    texts.push_back(LEAD_BYTES);
    return texts;
}

inline std::string FixtureContent()
{
    std::string content = "head" + std::string(1, '\0') + search_cases::Spread(Text31());
    for (const std::string &text : HighTexts())
        content += std::string(1, '\0') + search_cases::Spread(text);
    return content;
}

// File names (below the platform's folder) that hold FixtureContent(): two long names of
// neighbouring lengths, from which a name of any length >= 259 is made, and names of high bytes.
inline std::vector<std::string> HighFileNames()
{
    return {HighBytes(0x80, 64), HighBytes(0xC0, 64), std::string("qz") + LEAD_BYTES};
}

// A name of exactly length bytes for a file in folder (which ends with its separator): "." and
// the separator, repeated, lead to the same file, so every name from 259 bytes up names a fixture.
inline std::string FileNameOfLength(const std::string &folder, char separator, int length)
{
    const int longest = 259 - static_cast<int>(folder.size());
    if (length == 0)
        return "";
    int extra = length - static_cast<int>(folder.size()) - longest;
    int nameLength = extra % 2 == 0 ? longest : longest - 1;
    std::string name = Fill(nameLength, 3);
    std::string path = folder;
    for (int i = 0; i < (extra + (longest - nameLength)) / 2; i++)
        path += std::string(".") + separator;
    return path + name;
}

inline std::vector<std::string> LongFixtureNames(const std::string &folder)
{
    const int longest = 259 - static_cast<int>(folder.size());
    return {Fill(longest, 3), Fill(longest - 1, 3)};
}

// The windows the rows look for, from the top of the z-order down. The first two share a title,
// so that the first one must come first; class names of 16 bytes exist though they can never be
// asked for.
struct WindowSpec {
    std::string className;
    std::string title;
};

inline std::vector<WindowSpec> Windows()
{
    std::vector<WindowSpec> windows = {
        {Fill(15, 11), Fill(31, 20)},
        {Fill(16, 11), Fill(31, 20)},
    };
    for (int first = 0x80; first <= 0xFF; first += CLASS_CAPACITY - 1)
        windows.push_back({HighBytes(first, CLASS_CAPACITY - 1), "qz high class"});
    for (int first = 0x80; first <= 0xFF; first += TITLE_CAPACITY - 1)
        windows.push_back({"QzHighTitles", HighBytes(first, TITLE_CAPACITY - 1)});
    windows.push_back({"Qz\x81\x40\x82", std::string("qz") + LEAD_BYTES});
    return windows;
}

// One call. For command 1000, fileName says which file the first field names: FIXTURE (a short
// name of the fixture), a length (a name of exactly that many bytes), or HIGH_NAME + i (the
// fixture named HighFileNames()[i]); for command 1002 the fields are given as they are.
const int FIXTURE = -1;
const int HIGH_NAME = 100000;

struct Row {
    std::string name;
    int32_t code;
    int fileName;
    std::string field1; // gate phrase or class name
    std::string field2; // text or title
    int32_t expected;   // command 1000: the answer; 1002: 1 + the window's index, or 0
    bool refused;       // a field does not fit: answered without any platform call
};

inline std::string Named(const char *what, int length)
{
    return std::string(what) + " of " + std::to_string(length) + " bytes";
}

inline std::vector<Row> Rows()
{
    const std::string gate = search_cases::GATE;
    const std::vector<WindowSpec> windows = Windows();
    const std::string class15 = windows[0].className, title31 = windows[0].title;
    std::vector<Row> rows;
    for (int n : Lengths(FILE_NAME_CAPACITY))
        rows.push_back({Named("file name", n), SETUP_CMD_FIND_TEXT, n, gate, Text31(),
                        n > 0 && n < FILE_NAME_CAPACITY, n >= FILE_NAME_CAPACITY});
    for (int n : Lengths(GATE_CAPACITY)) {
        std::string value = n <= 16 ? gate.substr(0, n) : gate + Fill(n - 16, 0);
        rows.push_back({Named("gate phrase", n), SETUP_CMD_FIND_TEXT, FIXTURE, value, Text31(),
                        n == 16, n >= GATE_CAPACITY});
    }
    for (int n : Lengths(TEXT_CAPACITY))
        rows.push_back({Named("text", n), SETUP_CMD_FIND_TEXT, FIXTURE, gate, Fill(n, 7),
                        n < TEXT_CAPACITY, n >= TEXT_CAPACITY});
    for (int n : Lengths(CLASS_CAPACITY))
        rows.push_back({Named("class name", n), SETUP_CMD_FIND_WINDOW, 0, Fill(n, 11), title31,
                        n < CLASS_CAPACITY ? 1 : 0, n >= CLASS_CAPACITY});
    for (int n : Lengths(TITLE_CAPACITY))
        rows.push_back({Named("title", n), SETUP_CMD_FIND_WINDOW, 0, class15, Fill(n, 20),
                        n < TITLE_CAPACITY ? 1 : 0, n >= TITLE_CAPACITY});

    const std::vector<std::string> highNames = HighFileNames();
    for (size_t i = 0; i < highNames.size(); i++)
        rows.push_back({"file name of high bytes " + std::to_string(i), SETUP_CMD_FIND_TEXT,
                        HIGH_NAME + static_cast<int>(i), gate, Text31(), 1, false});
    for (int first = 0x80; first <= 0xFF; first += GATE_CAPACITY - 1)
        rows.push_back({"gate phrase of high bytes from " + std::to_string(first),
                        SETUP_CMD_FIND_TEXT, FIXTURE, HighBytes(first, 16), Text31(), 0, false});
    rows.push_back({"gate phrase ending in a high byte", SETUP_CMD_FIND_TEXT, FIXTURE,
                    gate.substr(0, 15) + "\xf3", Text31(), 0, false});
    rows.push_back({"gate phrase of lead bytes", SETUP_CMD_FIND_TEXT, FIXTURE, LEAD_BYTES, Text31(),
                    0, false});
    for (const std::string &text : HighTexts())
        rows.push_back({"text of high bytes from " + std::to_string(static_cast<unsigned char>(text[0])),
                        SETUP_CMD_FIND_TEXT, FIXTURE, gate, text, 1, false});
    for (size_t i = 2; i < windows.size(); i++) {
        const WindowSpec &w = windows[i];
        std::string index = std::to_string(i);
        if (w.title == "qz high class" || i + 1 == windows.size())
            rows.push_back({"class name of high bytes " + index, SETUP_CMD_FIND_WINDOW, 0,
                            w.className, "", static_cast<int32_t>(i + 1), false});
        if (w.className == "QzHighTitles" || i + 1 == windows.size())
            rows.push_back({"title of high bytes " + index, SETUP_CMD_FIND_WINDOW, 0, "", w.title,
                            static_cast<int32_t>(i + 1), false});
    }
    rows.push_back({"class name and title with lead bytes before the comma and the end",
                    SETUP_CMD_FIND_WINDOW, 0, windows.back().className, windows.back().title,
                    static_cast<int32_t>(windows.size()), false});
    return rows;
}

// The argument text of a row, given the file name the platform made for it.
inline std::string Argument(const Row &row, const std::string &fileName)
{
    if (row.code == SETUP_CMD_FIND_TEXT)
        return fileName + "," + row.field1 + "," + row.field2;
    return row.field1 + "," + row.field2;
}

// Codes without a command: handed a text in an inaccessible page, they must not read it.
inline std::vector<int32_t> CodesWithoutCommand()
{
    return {0, 1, -1, 999, 1001, 1003, SETUP_RESULT_NO_COMMAND, INT32_MAX, INT32_MIN};
}

} // namespace bad_input

#endif

// The bad input table, shared by the host unit tests and the Win32 test program under Wine: every
// field of both commands at lengths 0, capacity - 1, capacity, capacity + 1 and ten times capacity
// (the gate phrase also at the length of the phrase this build compiled in), then every byte from
// 0x80 to 0xFF and double-byte lead bytes in every field. The capacities are the library's own, from
// its headers. Each platform creates the files and windows named here and checks every row with the
// argument text placed right before an inaccessible page.
//
// Field values are cut from one repeating alphabet, so a value one byte too long begins with the
// value that fits. A library that shortened a field instead of refusing it would find the fixture
// and answer wrongly.
#ifndef QZSETUP_BAD_INPUT_CASES_H
#define QZSETUP_BAD_INPUT_CASES_H

#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../queries/file_search.h"
#include "../../queries/window_lookup.h"
#include "qzsetup.h"
#include "row_report.h"
#include "search_cases.h"

namespace bad_input {

const int FILE_NAME_CAPACITY = FIND_TEXT_FILE_NAME_SIZE;
const int GATE_CAPACITY = FIND_TEXT_GATE_SIZE;
const int TEXT_CAPACITY = FIND_TEXT_TEXT_SIZE;
const int CLASS_CAPACITY = FIND_WINDOW_CLASS_SIZE;
const int TITLE_CAPACITY = FIND_WINDOW_TITLE_SIZE;

inline std::vector<int> Lengths(int capacity)
{
    return {0, capacity - 1, capacity, capacity + 1, 10 * capacity};
}

// The gate phrase's field at its edges, and at the length of the phrase itself.
inline std::vector<int> GateLengths()
{
    std::vector<int> lengths = Lengths(GATE_CAPACITY);
    const int phrase = static_cast<int>(std::string(search_cases::GATE).size());
    if (std::find(lengths.begin(), lengths.end(), phrase) == lengths.end())
        lengths.insert(lengths.begin() + 1, phrase);
    return lengths;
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

// The longest text the field holds.
inline std::string LongestText()
{
    return Fill(TEXT_CAPACITY - 1, 7);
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

// Each text after a NUL; one that would cross into the next chunk starts that chunk instead, so
// that every row finds its text whatever the chunk size.
inline std::string FixtureContent()
{
    std::string content = "head";
    std::vector<std::string> texts = HighTexts();
    texts.insert(texts.begin(), LongestText());
    for (const std::string &text : texts) {
        std::string piece = std::string(1, '\0') + search_cases::Spread(text);
        size_t room = search_cases::CHUNK - content.size() % search_cases::CHUNK;
        if (piece.size() > room)
            content.append(room, '\0');
        content += piece;
    }
    return content;
}

// File names (below the platform's folder) that hold FixtureContent(): two long names of
// neighbouring lengths, from which a name of any length from the longest the field holds up is made,
// and names of high bytes.
inline std::vector<std::string> HighFileNames()
{
    return {HighBytes(0x80, 64), HighBytes(0xC0, 64), std::string("qz") + LEAD_BYTES};
}

// A name of exactly length bytes for a file in folder (which ends with its separator): "." and
// the separator, repeated, lead to the same file, so every name from the longest the field holds
// up names a fixture.
inline std::string FileNameOfLength(const std::string &folder, char separator, int length)
{
    const int longest = FILE_NAME_CAPACITY - 1 - static_cast<int>(folder.size());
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
    const int longest = FILE_NAME_CAPACITY - 1 - static_cast<int>(folder.size());
    return {Fill(longest, 3), Fill(longest - 1, 3)};
}

// The windows the rows look for, from the top of the z-order down. The first two share a title,
// so that the first one must come first; a class name as long as its field's capacity exists though
// no caller can ask for it.
struct WindowSpec {
    std::string className;
    std::string title;
};

inline std::vector<WindowSpec> Windows()
{
    std::vector<WindowSpec> windows = {
        {Fill(CLASS_CAPACITY - 1, 11), Fill(TITLE_CAPACITY - 1, 20)},
        {Fill(CLASS_CAPACITY, 11), Fill(TITLE_CAPACITY - 1, 20)},
    };
    for (int first = 0x80; first <= 0xFF; first += CLASS_CAPACITY - 1)
        windows.push_back({HighBytes(first, CLASS_CAPACITY - 1), "qz high class"});
    for (int first = 0x80; first <= 0xFF; first += TITLE_CAPACITY - 1)
        windows.push_back({"QzHighTitles", HighBytes(first, TITLE_CAPACITY - 1)});
    windows.push_back({"Qz\x81\x40\x82", std::string("qz") + LEAD_BYTES});
    return windows;
}

// Which file the first field of a command 1000 row names.
struct FileName {
    enum Kind {
        NONE,        // the row is a window lookup
        FIXTURE,     // a short name of the fixture
        OF_LENGTH,   // a name of exactly value bytes that leads to a fixture
        HIGH_BYTES,  // the fixture named HighFileNames()[value]
    } kind;
    int value;
};

inline FileName NoFile()
{
    return {FileName::NONE, 0};
}
inline FileName Fixture()
{
    return {FileName::FIXTURE, 0};
}
inline FileName NameOfLength(int length)
{
    return {FileName::OF_LENGTH, length};
}
inline FileName HighByteName(int index)
{
    return {FileName::HIGH_BYTES, index};
}

// The answer a row expects: a number, or the handle of the window Windows()[value].
struct Answer {
    enum Kind { NUMBER, WINDOW } kind;
    int32_t value;
};

inline Answer Number(int32_t value)
{
    return {Answer::NUMBER, value};
}
inline Answer WindowAt(size_t index)
{
    return {Answer::WINDOW, static_cast<int32_t>(index)};
}
// A window lookup finds the first window of the table, or none.
inline Answer FirstWindowIf(bool found)
{
    return found ? WindowAt(0) : Number(0);
}

// One call; field1 and field2 are given as they are, the file name is made by the platform.
struct Row {
    RowName name;
    int32_t code;
    FileName file;
    std::string field1; // gate phrase or class name
    std::string field2; // text or title
    Answer expected;
    bool refused; // a field does not fit: answered without any platform call
    uint32_t reason; // the thread's last error after the call
};

// The path a row's file name stands for, in folder (which ends with separator).
inline std::string PathOf(const FileName &file, const std::string &folder, char separator)
{
    switch (file.kind) {
    case FileName::FIXTURE:
        return folder + "fixture.bin";
    case FileName::OF_LENGTH:
        return FileNameOfLength(folder, separator, file.value);
    case FileName::HIGH_BYTES:
        return folder + HighFileNames()[file.value];
    case FileName::NONE:
        break;
    }
    return "";
}

// The answer a row expects, given the handles of the platform's windows in the order of Windows().
inline int32_t ExpectedAnswer(const Row &row, const std::vector<int32_t> &handles)
{
    return row.expected.kind == Answer::WINDOW ? handles[row.expected.value] : row.expected.value;
}

inline std::string Named(const char *what, int length)
{
    return std::string(what) + " of " + std::to_string(length) + " bytes";
}

inline std::vector<Row> Rows()
{
    const std::string gate = search_cases::GATE;
    const int phrase = static_cast<int>(gate.size());
    const std::vector<WindowSpec> windows = Windows();
    const std::string classFits = windows[0].className, titleFits = windows[0].title;
    const uint32_t tooLong = SETUP_ERROR_FIELD_TOO_LONG, wrongGate = SETUP_ERROR_WRONG_GATE;
    // An empty file name: Windows finds no such folder.
    const uint32_t noName = 3;
    auto refusedOr = [&](int n, int capacity, uint32_t otherwise) {
        return n >= capacity ? tooLong : otherwise;
    };
    std::vector<Row> rows;
    for (int n : Lengths(FILE_NAME_CAPACITY))
        rows.push_back({Named("file name", n), SETUP_CMD_FIND_TEXT, NameOfLength(n), gate,
                        LongestText(), Number(n > 0 && n < FILE_NAME_CAPACITY),
                        n >= FILE_NAME_CAPACITY,
                        n == 0 ? noName : refusedOr(n, FILE_NAME_CAPACITY, 0)});
    for (int n : GateLengths()) {
        std::string value = n <= phrase ? gate.substr(0, n) : gate + Fill(n - phrase, 0);
        rows.push_back({Named("gate phrase", n), SETUP_CMD_FIND_TEXT, Fixture(), value,
                        LongestText(), Number(n == phrase), n >= GATE_CAPACITY,
                        refusedOr(n, GATE_CAPACITY, n == phrase ? 0 : wrongGate)});
    }
    for (int n : Lengths(TEXT_CAPACITY))
        rows.push_back({Named("text", n), SETUP_CMD_FIND_TEXT, Fixture(), gate, Fill(n, 7),
                        Number(n < TEXT_CAPACITY), n >= TEXT_CAPACITY,
                        refusedOr(n, TEXT_CAPACITY, 0)});
    for (int n : Lengths(CLASS_CAPACITY))
        rows.push_back({Named("class name", n), SETUP_CMD_FIND_WINDOW, NoFile(), Fill(n, 11),
                        titleFits, FirstWindowIf(n < CLASS_CAPACITY), n >= CLASS_CAPACITY,
                        refusedOr(n, CLASS_CAPACITY, 0)});
    for (int n : Lengths(TITLE_CAPACITY))
        rows.push_back({Named("title", n), SETUP_CMD_FIND_WINDOW, NoFile(), classFits, Fill(n, 20),
                        FirstWindowIf(n < TITLE_CAPACITY), n >= TITLE_CAPACITY,
                        refusedOr(n, TITLE_CAPACITY, 0)});

    const std::vector<std::string> highNames = HighFileNames();
    for (size_t i = 0; i < highNames.size(); i++)
        rows.push_back({"file name of high bytes " + std::to_string(i), SETUP_CMD_FIND_TEXT,
                        HighByteName(static_cast<int>(i)), gate, LongestText(), Number(1), false, 0});
    for (int first = 0x80; first <= 0xFF; first += GATE_CAPACITY - 1)
        rows.push_back({"gate phrase of high bytes from " + std::to_string(first),
                        SETUP_CMD_FIND_TEXT, Fixture(), HighBytes(first, GATE_CAPACITY - 1),
                        LongestText(), Number(0), false, wrongGate});
    rows.push_back({"gate phrase ending in a high byte", SETUP_CMD_FIND_TEXT, Fixture(),
                    gate.substr(0, phrase - 1) + "\xf3", LongestText(), Number(0), false, wrongGate});
    rows.push_back({"gate phrase of lead bytes", SETUP_CMD_FIND_TEXT, Fixture(), LEAD_BYTES,
                    LongestText(), Number(0), false, wrongGate});
    for (const std::string &text : HighTexts())
        rows.push_back({"text of high bytes from " + std::to_string(static_cast<unsigned char>(text[0])),
                        SETUP_CMD_FIND_TEXT, Fixture(), gate, text, Number(1), false, 0});
    for (size_t i = 2; i < windows.size(); i++) {
        const WindowSpec &w = windows[i];
        std::string index = std::to_string(i);
        if (w.title == "qz high class" || i + 1 == windows.size())
            rows.push_back({"class name of high bytes " + index, SETUP_CMD_FIND_WINDOW, NoFile(),
                            w.className, "", WindowAt(i), false, 0});
        if (w.className == "QzHighTitles" || i + 1 == windows.size())
            rows.push_back({"title of high bytes " + index, SETUP_CMD_FIND_WINDOW, NoFile(), "",
                            w.title, WindowAt(i), false, 0});
    }
    rows.push_back({"class name and title with lead bytes before the comma and the end",
                    SETUP_CMD_FIND_WINDOW, NoFile(), windows.back().className, windows.back().title,
                    WindowAt(windows.size() - 1), false, 0});
    return rows;
}

// The argument text of a row, given the file name the platform made for it.
inline std::string Argument(const Row &row, const std::string &fileName)
{
    if (row.code == SETUP_CMD_FIND_TEXT)
        return fileName + "," + row.field1 + "," + row.field2;
    return row.field1 + "," + row.field2;
}

// Codes without a command: they answer -42 without reading the text, even one in an inaccessible
// page or a null one.
inline std::vector<int32_t> CodesWithoutCommand()
{
    return {0, 1, -1, 999, 1001, 1003, 1004, 2000, 99999, SETUP_RESULT_NO_COMMAND, INT32_MAX,
            INT32_MIN};
}

} // namespace bad_input

#endif

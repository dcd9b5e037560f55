// The file text search table, shared by the host unit tests and the Win32 test program under Wine,
// so that both builds are held to the same answers. The gate phrase is the one this build compiled
// in, and the rows about it and about the text's field are cut from it and from the capacities.
#ifndef QZSETUP_SEARCH_CASES_H
#define QZSETUP_SEARCH_CASES_H

#include <stdint.h>

#include <string>
#include <vector>

#include "../../queries/file_search.h"
#include "gate_phrase.h"
#include "qzsetup.h"
#include "row_report.h"

namespace search_cases {

const int CHUNK = SEARCH_CHUNK_SIZE;
const char *const GATE = SEARCH_GATE_PHRASE;

enum FileKind {
    PLAIN_FILE,       // content written to a fresh file
    MISSING_FILE,     // a name that does not exist
    DIRECTORY,        // the name of a folder
    NO_NAME,          // an empty file name
    MISSING_FOLDER,   // a name in a folder that does not exist
    HELD_FOR_WRITING, // content written, then held open for writing by another handle (Windows only)
};

struct SearchCase {
    RowName name;
    FileKind kind;
    std::string content;
    std::string gate;
    std::string text;
    int expected;
    uint32_t reason; // the thread's last error after the call
};

inline std::string Spread(const std::string &text)
{
    std::string spread;
    for (size_t i = 0; i < text.size(); i++) {
        if (i > 0)
            spread += ' ';
        spread += text[i];
    }
    return spread;
}

// A file whose first chunk holds bytes that, if they lingered in the buffer, would complete a match
// begun at the end of the short second chunk.
inline std::string StaleBytesFile()
{
    std::string content(CHUNK, 'x');
    content.replace(10, 4, " d y");
    return content + "xxxxxR e a";
}

// The gate phrase in capitals (ASCII letters only: what lstrcmpiA folds in every code page).
inline std::string UpperGate()
{
    std::string upper = GATE;
    for (char &c : upper)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return upper;
}

// A phrase that is not the gate phrase whatever the build chose: it without its last byte.
inline std::string WrongGate()
{
    const std::string gate = GATE;
    return gate.substr(0, gate.size() - 1);
}

inline std::vector<SearchCase> Cases()
{
    const std::string nul(1, '\0');
    const std::string gate = GATE;
    const std::string longest =
        std::string("abcdefghijklmnopqrstuvwxyz0123456789").substr(0, FIND_TEXT_TEXT_SIZE - 1);
    const std::string ready = "R e a d y";
    return {
        {"spread text in a piece", PLAIN_FILE, "abc" + nul + "say " + ready + " now" + nul, GATE, "Ready", 1, 0},
        {"text without spaces", PLAIN_FILE, "say Ready now", GATE, "Ready", 0, 0},
        {"match inside a longer run", PLAIN_FILE, "xa bx", GATE, "ab", 1, 0},
        {"spaces in the text are spread too", PLAIN_FILE, "a   b", GATE, "a b", 1, 0},
        {"letter case counts in the text", PLAIN_FILE, ready, GATE, "ready", 0, 0},
        {"gate phrase in capitals", PLAIN_FILE, ready, UpperGate(), "Ready", 1, 0},
        {"wrong gate phrase", PLAIN_FILE, ready, WrongGate(), "Ready", 0, SETUP_ERROR_WRONG_GATE},
        {"empty gate phrase", PLAIN_FILE, ready, "", "Ready", 0, SETUP_ERROR_WRONG_GATE},
        {"gate phrase too long for its field", PLAIN_FILE, ready,
         gate + std::string(FIND_TEXT_GATE_SIZE - gate.size(), '!'), "Ready", 0, SETUP_ERROR_FIELD_TOO_LONG},
        {"one character", PLAIN_FILE, "xx" + nul + "yQy", GATE, "Q", 1, 0},
        {"missing file", MISSING_FILE, "", GATE, "Ready", 0, 2},
        {"missing file, wrong gate phrase: the open refuses first", MISSING_FILE, "", WrongGate(), "Ready", 0, 2},
        {"file in a missing folder", MISSING_FOLDER, "", GATE, "Ready", 0, 3},
        {"directory", DIRECTORY, "", GATE, "Ready", 0, 5},
        {"empty file name", NO_NAME, "", GATE, "Ready", 0, 3},
        {"empty file", PLAIN_FILE, "", GATE, "Ready", 0, 0},
        {"empty file, empty text", PLAIN_FILE, "", GATE, "", 0, 0},
        {"empty text, non-empty file", PLAIN_FILE, nul, GATE, "", 1, 0},
        {"straddles the chunk boundary", PLAIN_FILE, std::string(CHUNK - 4, 'x') + ready, GATE, "Ready", 0, 0},
        {"ends at the chunk's last byte", PLAIN_FILE, std::string(CHUNK - 9, 'x') + ready + "zz", GATE, "Ready", 1, 0},
        {"starts at the next chunk's first byte", PLAIN_FILE, std::string(CHUNK, 'x') + ready, GATE, "Ready", 1, 0},
        {"interrupted by a NUL", PLAIN_FILE, "R e a" + nul + " d y", GATE, "Ready", 0, 0},
        {"first chunk all NUL", PLAIN_FILE, std::string(CHUNK, '\0') + ready, GATE, "Ready", 1, 0},
        {"stale bytes of the chunk before", PLAIN_FILE, StaleBytesFile(), GATE, "Ready", 0, 0},
        {"longest text the field holds", PLAIN_FILE, "<" + Spread(longest) + ">", GATE, longest, 1, 0},
        {"text one byte too long is refused", PLAIN_FILE, Spread(longest + "Z"), GATE, longest + "Z", 0, SETUP_ERROR_FIELD_TOO_LONG},
        {"file held open for writing", HELD_FOR_WRITING, ready, GATE, "Ready", 0, 32},
    };
}

} // namespace search_cases

#endif

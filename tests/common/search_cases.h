// The file text search table, shared by the host unit tests and the Win32 test program under Wine,
// so that both builds are held to the same answers.
#ifndef QZSETUP_SEARCH_CASES_H
#define QZSETUP_SEARCH_CASES_H

#include <string>
#include <vector>

namespace search_cases {

const int CHUNK = 32768;
const char *const GATE = "Marble Crossings";

enum FileKind {
    PLAIN_FILE,       // content written to a fresh file
    MISSING_FILE,     // a name that does not exist
    DIRECTORY,        // the name of a folder
    NO_NAME,          // an empty file name
    HELD_FOR_WRITING, // content written, then held open for writing by another handle (Windows only)
};

struct SearchCase {
    const char *name;
    FileKind kind;
    std::string content;
    std::string gate;
    std::string text;
    int expected;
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

inline std::vector<SearchCase> Cases()
{
    const std::string nul(1, '\0');
    const std::string text31 = "abcdefghijklmnopqrstuvwxyz01234";
    const std::string ready = "R e a d y";
    return {
        {"spread text in a piece", PLAIN_FILE, "abc" + nul + "say " + ready + " now" + nul, GATE, "Ready", 1},
        {"text without spaces", PLAIN_FILE, "say Ready now", GATE, "Ready", 0},
        {"match inside a longer run", PLAIN_FILE, "xa bx", GATE, "ab", 1},
        {"spaces in the text are spread too", PLAIN_FILE, "a   b", GATE, "a b", 1},
        {"letter case counts in the text", PLAIN_FILE, ready, GATE, "ready", 0},
        {"gate phrase in capitals", PLAIN_FILE, ready, "MARBLE CROSSINGS", "Ready", 1},
        {"wrong gate phrase", PLAIN_FILE, ready, "Marble Crossing", "Ready", 0},
        {"empty gate phrase", PLAIN_FILE, ready, "", "Ready", 0},
        {"gate phrase too long for its field", PLAIN_FILE, ready, "Marble Crossings!", "Ready", 0},
        {"one character", PLAIN_FILE, "xx" + nul + "yQy", GATE, "Q", 1},
        {"missing file", MISSING_FILE, "", GATE, "Ready", 0},
        {"directory", DIRECTORY, "", GATE, "Ready", 0},
        {"empty file name", NO_NAME, "", GATE, "Ready", 0},
        {"empty file", PLAIN_FILE, "", GATE, "Ready", 0},
        {"empty file, empty text", PLAIN_FILE, "", GATE, "", 0},
        {"empty text, non-empty file", PLAIN_FILE, nul, GATE, "", 1},
        {"straddles the chunk boundary", PLAIN_FILE, std::string(CHUNK - 4, 'x') + ready, GATE, "Ready", 0},
        {"ends at the chunk's last byte", PLAIN_FILE, std::string(CHUNK - 9, 'x') + ready + "zz", GATE, "Ready", 1},
        {"starts at the next chunk's first byte", PLAIN_FILE, std::string(CHUNK, 'x') + ready, GATE, "Ready", 1},
        {"interrupted by a NUL", PLAIN_FILE, "R e a" + nul + " d y", GATE, "Ready", 0},
        {"first chunk all NUL", PLAIN_FILE, std::string(CHUNK, '\0') + ready, GATE, "Ready", 1},
        {"stale bytes of the chunk before", PLAIN_FILE, StaleBytesFile(), GATE, "Ready", 0},
        {"31-character text", PLAIN_FILE, "<" + Spread(text31) + ">", GATE, text31, 1},
        {"32-character text is refused", PLAIN_FILE, Spread(text31 + "5"), GATE, text31 + "5", 0},
        {"file held open for writing", HELD_FOR_WRITING, ready, GATE, "Ready", 0},
    };
}

} // namespace search_cases

#endif

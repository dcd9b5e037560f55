// The bench's data, made alike by the program that writes a file for the Wine measures
// (make_workload.cpp) and by the programs that search it in memory (microbench.cpp, hunt.cpp), all
// host programs of the bench built over the stand-in. A workload is a family, a text and a seed;
// every byte follows from them, so a slow input is made again from the three. The text is the one
// a caller passes; the data is searched for its spread form, which it never holds: every search
// reads it whole.
//
// The files of the bench's table, for a text the table's row gives:
//   text      log-like English lines in NUL-separated pieces of a few hundred to a few thousand bytes
//   utf16     the same lines as UTF-16LE, so every other byte is NUL
//   periodic  "a a a a ...", where a naive search and a first-and-last-byte filter match at length
//   period4   "a b a b ...", which a text of alternating a and b with one letter changed agrees with
//             almost everywhere: no filter on a few of its bytes can tell the two apart
//   random3   random bytes from 'a', 'b' and the space
//   runs      "a a a b a a ...": runs of 1 to 30 a's, each ended by a b, so that a run of 31 a's
//             agrees with most starts at most bytes and differs at a new place each time
//   slipped   "a a a aa a  a a ...": spread runs of 1 to 30 a's whose letter-space rhythm slips
//             between runs (a doubled a or a doubled space): only the two bytes of the spread run
//             of 31 a's, in its rhythm, so that every filter of its bytes, of its pieces or of
//             stretches made of its byte values passes at almost every start, and each start agrees
//             with it up to the next slip, a new place each time.
//   near-copies the hunt's family of that name (below), over the row's own text rather than one the
//             family draws, seed 0: the compare fails at a new place in every copy
//
// The hunt's families, each made to defeat a stage of the search. Each makes its own text from
// the spread length and the seed unless one is given: Letters(seed) letters drawn at random, or as
// the family says.
//   near-copies        spread copies of the text, a space apart, each with one letter changed to
//                      another of its letters at a random place: every filter on a few offsets
//                      passes at each copy's start, and the compare fails at a new place each time
//   near-copies-2      the same with two letters changed, at places drawn apart (now and then the
//                      same one)
//   near-copies-at     the same letter changed in every copy: the last when seed / 4 is 0, the
//                      one before it when 1, and so on: the compare fails at one chosen place
//   near-copies-slid   near-copies one to three bytes apart, of the text's own values, so that the
//                      copies' starts drift against every alignment a kernel reads in
//   slipping           the text's spread prefixes of random length, each ending in a slip (its last
//                      byte doubled), one after the other: each start agrees with the text up to
//                      the next slip, and the data keeps the text's rhythm
//   periodic-breaks    the text is a period of one to four letters (by seed % 4) repeated, with one
//                      letter changed; the data is that period repeated, spread, with a letter
//                      changed at random about every 4096 bytes
//   letters-1 .. -4    random bytes over the space and the text's letters, drawn from one to four
//   spread-letters-2 .. -4  random letters from two to four, each followed by a space: the text's
//                      rhythm throughout, so every sample of a spread text passes its first test
//   random-bytes       uniformly random bytes, which defeat any table indexed by the data's bytes
//   budget-edge        near-copies changed at the last letter, spread apart by bytes the text does
//                      not hold; the spacing grows with the seed by sixteenths of an octave, 16
//                      bytes times 2^(seed / 16) (up to 16 KB), so that the seeds cross every
//                      stage's budget of survivors per byte scanned, from just under it to just
//                      over it
//   make_workload and the hunt name a family by these words.
#ifndef QZSETUP_BENCH_WORKLOADS_H
#define QZSETUP_BENCH_WORKLOADS_H

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "../queries/file_search.h"

namespace workloads {

// The families the hunt searches, in the order it tries them.
const char *const HUNT_FAMILIES[] = {
    "near-copies",  "near-copies-2",    "near-copies-at",   "near-copies-slid", "slipping",
    "periodic-breaks", "letters-1",     "letters-2",        "letters-3",        "letters-4",
    "spread-letters-2", "spread-letters-3", "spread-letters-4", "random-bytes", "budget-edge",
};
const int HUNT_FAMILY_COUNT = sizeof HUNT_FAMILIES / sizeof HUNT_FAMILIES[0];

// Every variant a family draws from its seed comes round again after this many seeds.
const uint32_t SEED_VARIANTS = 160;

class Random {
public:
    explicit Random(uint32_t seed) : state_(0x9E3779B97F4A7C15ull ^ (uint64_t(seed) * 0xD1B54A32D192ED03ull))
    {
        if (state_ == 0)
            state_ = 1;
    }
    uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<uint32_t>(state_ >> 11);
    }
    int Below(int count) { return static_cast<int>(Next() % static_cast<uint32_t>(count)); }

private:
    uint64_t state_;
};

// The text as the command searches for it, spread by the command's own function.
inline std::string Spread(const std::string &text)
{
    char spread[SPREAD_TEXT_SIZE];
    SpreadText(text.c_str(), spread);
    return spread;
}

const char *const WORDS[] = {
    "the", "of", "and", "to", "in", "is", "that", "for", "it", "was", "on", "with", "as", "be", "at",
    "by", "this", "from", "or", "file", "files", "copied", "folder", "setup", "Setup", "install",
    "Installation", "installed", "finished", "failed", "error", "warning", "registry", "key", "value",
    "version", "update", "service", "started", "stopped", "Windows", "Program", "Files", "user",
    "System32", "component", "feature", "restart", "required", "Ready", "ready", "done", "skipped",
    "C:\\Program Files\\App\\bin", "HKLM\\Software\\App", "0x80070005", "1.2.3.4", "(x86)", "=", "-",
};
const int WORD_COUNT = sizeof WORDS / sizeof WORDS[0];

// One log line: a time stamp, a level and a dozen words.
inline std::string Line(Random &random)
{
    char stamp[64];
    const unsigned day = 1 + random.Next() % 28, hour = random.Next() % 24, minute = random.Next() % 60;
    const unsigned second = random.Next() % 60, milli = random.Next() % 1000;
    const char *level = random.Next() % 4 == 0 ? "warn" : "info";
    snprintf(stamp, sizeof stamp, "2026-12-%02u %02u:%02u:%02u.%03u [%s] ", day, hour, minute, second, milli, level);
    std::string line = stamp;
    int words = 4 + random.Below(12);
    for (int i = 0; i < words; i++) {
        if (i > 0)
            line += random.Next() % 16 == 0 ? ", " : " ";
        line += WORDS[random.Below(WORD_COUNT)];
    }
    return line + ".\r\n";
}

// The text's distinct letters, in order of first appearance.
inline std::string LettersOf(const std::string &text)
{
    std::string letters;
    for (char c : text) {
        if (letters.find(c) == std::string::npos)
            letters += c;
    }
    return letters;
}

// A letter of the text's other than c, or one it lacks where it has no other.
inline char OtherLetter(Random &random, const std::string &letters, char c)
{
    if (letters.size() < 2)
        return c == 'b' ? 'c' : 'b';
    for (;;) {
        const char other = letters[random.Below(static_cast<int>(letters.size()))];
        if (other != c)
            return other;
    }
}

inline std::string RandomText(Random &random, int characters, int letterCount)
{
    std::string text;
    for (int i = 0; i < characters; i++)
        text += static_cast<char>('a' + random.Below(letterCount));
    return text;
}

// How many letters a family's text draws from, by the seed: the alphabet, two, one or three.
inline int Letters(uint32_t seed)
{
    static const int counts[] = {26, 2, 1, 3};
    return counts[seed % 4];
}

// A byte the spread text does not hold.
inline char ForeignByte(const std::string &spread, int nth = 0)
{
    for (int b = 0x21; b < 0x7F; b++) {
        if (spread.find(static_cast<char>(b)) == std::string::npos && nth-- == 0)
            return static_cast<char>(b);
    }
    return '\x01';
}

// One spread copy of the text with changes letters changed: at random places, or at the chosen
// one (a letter's index) when it is not negative.
inline std::string NearCopy(Random &random, const std::string &text, const std::string &letters, int changes,
                            int chosen)
{
    std::string copy = text;
    for (int k = 0; k < changes; k++) {
        const int at = chosen >= 0 ? chosen : random.Below(static_cast<int>(text.size()));
        copy[at] = OtherLetter(random, letters, text[at]);
    }
    return Spread(copy);
}

// Breaks every occurrence of spread in data, at its last byte, with a byte spread does not hold,
// so that the data never holds the text whatever the family drew. Linear: memmem.
inline void RemoveOccurrences(std::string &data, const std::string &spread)
{
    const char foreign = ForeignByte(spread);
    size_t at = 0;
    while (at + spread.size() <= data.size()) {
        const void *found = memmem(data.data() + at, data.size() - at, spread.data(), spread.size());
        if (found == nullptr)
            break;
        const size_t start = static_cast<const char *>(found) - data.data();
        data[start + spread.size() - 1] = foreign;
        at = start + 1;
    }
}

// The text a family makes for a spread length (odd, 1 to SPREAD_TEXT_LONGEST) and a seed.
inline std::string FamilyText(const std::string &family, int spreadLength, uint32_t seed)
{
    Random random(seed ^ 0x7E47u);
    const int characters = (spreadLength + 1) / 2;
    if (family == "periodic-breaks") {
        const int period = 1 + static_cast<int>(seed % 4);
        std::string text;
        for (int i = 0; i < characters; i++)
            text += static_cast<char>('a' + i % period);
        const int at = random.Below(characters);
        text[at] = text[at] == 'a' ? 'b' : 'a';
        return text;
    }
    if (family.compare(0, 8, "letters-") == 0)
        return RandomText(random, characters, family[8] - '0');
    if (family.compare(0, 15, "spread-letters-") == 0)
        return RandomText(random, characters, family[15] - '0');
    return RandomText(random, characters, Letters(seed));
}

// Appends the table's kinds' bytes, about a megabyte at a time; false for a kind that is none.
inline bool AppendTableKind(const std::string &kind, Random &random, std::string &buffer)
{
    const size_t end = buffer.size() + (1u << 20);
    while (buffer.size() < end) {
        if (kind == "text" || kind == "utf16") {
            std::string piece;
            int lines = 1 + random.Below(30);
            for (int i = 0; i < lines; i++)
                piece += Line(random);
            piece += '\0';
            if (kind == "utf16") {
                for (char c : piece) {
                    buffer += c;
                    buffer += '\0';
                }
            } else {
                buffer += piece;
            }
        } else if (kind == "periodic") {
            buffer += "a ";
        } else if (kind == "period4") {
            buffer += "a b ";
        } else if (kind == "runs") {
            for (int run = 1 + random.Below(30); run > 0; run--)
                buffer += "a ";
            buffer += "b ";
        } else if (kind == "slipped") {
            for (int run = 1 + random.Below(30); run > 1; run--)
                buffer += "a ";
            buffer += random.Next() % 2 == 0 ? "a" : "a  ";
        } else if (kind == "random3") {
            for (int i = 0; i < 4096; i++)
                buffer += "ab "[random.Below(3)];
        } else {
            return false;
        }
    }
    return true;
}

// Appends a hunt family's bytes for text, about a megabyte at a time; false for a family that is
// none.
inline bool AppendFamily(const std::string &family, const std::string &text, uint32_t seed, Random &random,
                         std::string &buffer)
{
    const std::string letters = LettersOf(text);
    const std::string spread = Spread(text);
    const int characters = static_cast<int>(text.size());
    const size_t end = buffer.size() + (1u << 20);
    if (family == "near-copies" || family == "near-copies-2" || family == "near-copies-at") {
        const int changes = family == "near-copies-2" ? 2 : 1;
        const int chosen = family == "near-copies-at" ? characters - 1 - static_cast<int>(seed / 4 % characters) : -1;
        while (buffer.size() < end)
            buffer += NearCopy(random, text, letters, changes, chosen) + ' ';
    } else if (family == "near-copies-slid") {
        const std::string values = letters + ' ';
        while (buffer.size() < end) {
            buffer += NearCopy(random, text, letters, 1, -1);
            for (int gap = 1 + random.Below(3); gap > 0; gap--)
                buffer += values[random.Below(static_cast<int>(values.size()))];
        }
    } else if (family == "slipping") {
        while (buffer.size() < end) {
            const size_t upTo = 1 + random.Below(static_cast<int>(spread.size()));
            buffer.append(spread, 0, upTo);
            buffer += spread[upTo - 1];
        }
    } else if (family == "periodic-breaks") {
        const int period = 1 + static_cast<int>(seed % 4);
        int i = 0;
        while (buffer.size() < end) {
            char letter = static_cast<char>('a' + i++ % period);
            if (random.Below(2048) == 0)
                letter = letter == 'a' ? 'b' : 'a';
            buffer += letter;
            buffer += ' ';
        }
    } else if (family.compare(0, 8, "letters-") == 0) {
        const std::string values = letters + ' ';
        while (buffer.size() < end)
            buffer += values[random.Below(static_cast<int>(values.size()))];
    } else if (family.compare(0, 15, "spread-letters-") == 0) {
        while (buffer.size() < end) {
            buffer += letters[random.Below(static_cast<int>(letters.size()))];
            buffer += ' ';
        }
    } else if (family == "random-bytes") {
        while (buffer.size() < end) {
            const uint32_t word = random.Next();
            buffer.append(reinterpret_cast<const char *>(&word), 3); // Next gives 53 bits: three bytes whole
        }
    } else if (family == "budget-edge") {
        const double spacing = 16.0 * pow(2.0, (seed % SEED_VARIANTS) / 16.0);
        const int filler = static_cast<int>(spacing) > static_cast<int>(spread.size()) + 1
                               ? static_cast<int>(spacing) - static_cast<int>(spread.size())
                               : 1;
        const std::string foreign = {ForeignByte(spread, 0), ForeignByte(spread, 1), ForeignByte(spread, 2)};
        while (buffer.size() < end) {
            buffer += NearCopy(random, text, letters, 1, characters - 1);
            for (int k = 0; k < filler; k++)
                buffer += foreign[random.Below(3)];
        }
    } else {
        return false;
    }
    return true;
}

inline bool IsFamily(const std::string &name)
{
    for (const char *family : HUNT_FAMILIES) {
        if (name == family)
            return true;
    }
    return false;
}

// bytes of a table kind's data, or of a family's for text with no occurrence of its spread form
// (a table kind's rows hold none by their making). False for a name that is neither.
inline bool MakeData(const std::string &name, const std::string &text, uint32_t seed, size_t bytes, std::string &data)
{
    Random random(seed);
    data.clear();
    data.reserve(bytes + (2u << 20));
    const bool family = IsFamily(name);
    while (data.size() < bytes) {
        if (family ? !AppendFamily(name, text, seed, random, data) : !AppendTableKind(name, random, data))
            return false;
    }
    data.resize(bytes);
    if (family)
        RemoveOccurrences(data, Spread(text));
    return true;
}

} // namespace workloads

#endif

// Writes one benchmark file of the given size (host program, built by run-bench.sh):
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
//             with it up to the next slip, a new place each time. The text is absent: no run is
//             long enough.
//   make_workload KIND MEGABYTES FILE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

uint64_t state = 0x9E3779B97F4A7C15ull;

uint32_t Next()
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 11);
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
std::string Line()
{
    char stamp[64];
    snprintf(stamp, sizeof stamp, "2026-12-%02u %02u:%02u:%02u.%03u [%s] ", 1 + Next() % 28, Next() % 24,
             Next() % 60, Next() % 60, Next() % 1000, Next() % 4 == 0 ? "warn" : "info");
    std::string line = stamp;
    int words = 4 + static_cast<int>(Next() % 12);
    for (int i = 0; i < words; i++) {
        if (i > 0)
            line += Next() % 16 == 0 ? ", " : " ";
        line += WORDS[Next() % WORD_COUNT];
    }
    return line + ".\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const std::string kind = argv[1];
    const long long size = atoll(argv[2]) * 1000000LL;
    FILE *out = fopen(argv[3], "wb");
    if (out == NULL)
        return 2;
    std::string buffer;
    long long written = 0;
    while (written < size) {
        buffer.clear();
        while (buffer.size() < (1u << 20)) {
            if (kind == "text" || kind == "utf16") {
                std::string piece;
                int lines = 1 + static_cast<int>(Next() % 30);
                for (int i = 0; i < lines; i++)
                    piece += Line();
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
                for (int run = 1 + static_cast<int>(Next() % 30); run > 0; run--)
                    buffer += "a ";
                buffer += "b ";
            } else if (kind == "slipped") {
                for (int run = 1 + static_cast<int>(Next() % 30); run > 1; run--)
                    buffer += "a ";
                buffer += Next() % 2 == 0 ? "a" : "a  ";
            } else if (kind == "random3") {
                for (int i = 0; i < 4096; i++)
                    buffer += "ab "[Next() % 3];
            } else {
                return 2;
            }
        }
        long long count = size - written < static_cast<long long>(buffer.size()) ? size - written
                                                                              : static_cast<long long>(buffer.size());
        fwrite(buffer.data(), 1, static_cast<size_t>(count), out);
        written += count;
    }
    return fclose(out) == 0 ? 0 : 1;
}

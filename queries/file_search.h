// Command 1000: does a file hold a text, spread out with one space between its characters, within
// one NUL-separated piece of one chunk of the file (SEARCH_CHUNK_SIZE bytes, below).
#ifndef QZSETUP_FILE_SEARCH_H
#define QZSETUP_FILE_SEARCH_H

#include <stdint.h>

#include "../platform/win32.h"
#include "search/find_substring.h"

// The fields, in order: file name, gate phrase, text; their capacities in bytes, terminator
// included.
const int FIND_TEXT_FIELD_COUNT = 3;
const int FIND_TEXT_FILE_NAME_SIZE = 260;
const int FIND_TEXT_GATE_SIZE = 17;
const int FIND_TEXT_TEXT_SIZE = 32;

// The longest spread text the command makes: the longest text its field holds, spread.
const int SPREAD_TEXT_LONGEST = 2 * (FIND_TEXT_TEXT_SIZE - 1) - 1;
const int SPREAD_TEXT_SIZE = 128;
static_assert(SPREAD_TEXT_LONGEST < SPREAD_TEXT_SIZE, "the spread form of a whole field fits");
// The command never makes a pattern the kernels cannot take, so they hold no path for one.
static_assert(SPREAD_TEXT_LONGEST <= SEARCH_PATTERN_LONGEST, "the longest spread text fits the search");

// Each read fills at most the first SEARCH_CHUNK_SIZE bytes of a block of SEARCH_BUFFER_SIZE; the
// byte after the last one read holds the terminator of the last piece. No kernel reads past the
// bytes read, so the spare bytes after the terminator are never read.
const int SEARCH_CHUNK_SIZE = 32768;
const int SEARCH_BUFFER_SIZE = SEARCH_CHUNK_SIZE + 16;
static_assert(SEARCH_CHUNK_SIZE >= SPREAD_TEXT_LONGEST, "a chunk holds the longest spread text");

// A first read shorter than this is searched by the portable kernel, unasked: the ask for the best
// kernel costs more than it saves on so few bytes. Shown by `make bench BENCH_SMALL=only` (tuning.md).
#ifdef QZSETUP_SMALL_FILE_BYTES
const int SEARCH_SMALL_FILE_BYTES = QZSETUP_SMALL_FILE_BYTES; // bench builds only (cmake/windows.cmake)
#else
const int SEARCH_SMALL_FILE_BYTES = 8192;
#endif
static_assert(SEARCH_SMALL_FILE_BYTES <= SEARCH_CHUNK_SIZE + 1, "a first read can reach the cut-off");

// Writes text with a space after every byte but the last into spread (SPREAD_TEXT_SIZE bytes) and
// returns the text's length.
int SpreadText(const char *text, char *spread);

// 1 when the file holds the spread text and the gate phrase matches, else 0. *reason: 0 when the
// file was searched to an answer, the system's code from the call that refused (open, allocation,
// lock, read), or SETUP_ERROR_WRONG_GATE.
int32_t SearchFileForText(const char *fileName, const char *gatePhrase, const char *spread,
                          DWORD *reason);

// Reads the open file chunk by chunk into buffer and looks for the spread text in each piece, with
// the kernel chosen after the first read: the portable one for a small file, else BestSearchLevel's.
// *reason: 0 at a match or at the end of the file, the system's code when a read fails.
int32_t ScanChunks(HANDLE file, char *buffer, const char *spread, DWORD *reason);

// The command as the frame runs it: fields are file name, gate phrase, text.
int32_t FindTextCommand(char *const fields[], DWORD *reason);

#endif

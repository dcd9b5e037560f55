// The bench's floor (search_bench.cpp): the fastest plain shift-or we know how to write for the
// program's width, with no filter and the same cost whatever the data, so that a kernel below it
// has a stage that costs more than having none. Bench code, never in the DLL.
//
// Where the processor has AVX2: four stripes of the chunk in one vector, a 64-bit state each, the
// stripes overlapping by the pattern's length less one so that each occurrence ends in the stripe
// it starts in. A first pass maps each byte to its code, its index among the pattern's byte values
// (0 for any other byte), a vector at a time by one lookup of the low nibble for each high nibble
// the pattern's bytes have, and writes each pair of codes as one index; shift-or then takes two
// bytes of each stripe a step from a table of pairs of codes (64 x 64 entries, few of them in use),
// eight bytes a step in all. Elsewhere: four bytes a step in general registers, with a 64-bit state
// in 64-bit code; in 32-bit code a pattern of more than 29 bytes takes one byte a step, two 32-bit
// halves being no quicker.
//
// Bit q of a state is 0 while the last q + 1 bytes equal the pattern's first q + 1. The masks
// leave every bit from the pattern's length up clear, so those bits only carry bit length - 1
// upwards: after four bytes, bits length - 1 to length + 2 tell whether an occurrence ended at
// each of them, which a 64-bit state holds for patterns of up to 61 bytes. Where one may have
// ended, the chunk is searched again one byte a step for the exact answer.
#ifndef QZSETUP_BENCH_FLOOR_SHIFT_OR_H
#define QZSETUP_BENCH_FLOOR_SHIFT_OR_H

#include <immintrin.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace floor_search {

// The longest pattern the steps of several bytes take; a longer one takes a byte a step.
const int LONGEST = 61;
const int CODES = 64; // codes 0..CODES - 1; a pattern of LONGEST bytes has at most LONGEST values
const int STRIPES = 4;
const int PAIR_BYTES = 2;
static_assert(LONGEST + 3 <= 64, "four bytes of endings fit a 64-bit state above the pattern");
static_assert(LONGEST < CODES, "every byte value of the pattern has a code, and 0 is left for the rest");

// One byte a step: the exact answer, and the floor of patterns too long for a faster one.
template <typename State> bool ByteSteps(const uint64_t *masks, int m, const unsigned char *chunk, int length)
{
    State state = ~State(0);
    for (int i = 0; i < length; i++) {
        state = (state << 1) | static_cast<State>(masks[chunk[i]]);
        if ((state >> (m - 1) & 1) == 0)
            return true;
    }
    return false;
}

// Four bytes a step in a general register; the masks combine apart from the state, which waits on
// two operations every four bytes.
template <typename State> bool FourByteSteps(const uint64_t *masks, int m, const unsigned char *chunk, int length)
{
    State state = ~State(0);
    int j = 0;
    for (; j + 4 <= length; j += 4) {
        const State step = static_cast<State>(masks[chunk[j]]) << 3 | static_cast<State>(masks[chunk[j + 1]]) << 2 |
                           static_cast<State>(masks[chunk[j + 2]]) << 1 | static_cast<State>(masks[chunk[j + 3]]);
        state = state << 4 | step;
        if ((~state >> (m - 1) & 15) != 0)
            return true;
    }
    for (; j < length; j++) {
        state = state << 1 | static_cast<State>(masks[chunk[j]]);
        if ((state >> (m - 1) & 1) == 0)
            return true;
    }
    return false;
}

class Floor {
public:
    explicit Floor(const std::string &pattern)
        : m_(static_cast<int>(pattern.size())), highNibbles_(0), indexes_(MOST_BYTES / PAIR_BYTES)
    {
        const uint64_t used = m_ >= 64 ? ~uint64_t(0) : (uint64_t(1) << m_) - 1;
        for (uint64_t &mask : masks_)
            mask = used;
        for (int q = 0; q < m_; q++)
            masks_[static_cast<unsigned char>(pattern[q])] &= ~(uint64_t(1) << q);
        // The codes: 1 and up for the pattern's values in order of first appearance.
        unsigned char code[256] = {};
        uint64_t codeMasks[CODES];
        int codes = 1;
        codeMasks[0] = used;
        for (int q = 0; q < m_; q++) {
            const unsigned char byte = static_cast<unsigned char>(pattern[q]);
            if (code[byte] == 0) {
                code[byte] = static_cast<unsigned char>(codes);
                codeMasks[codes++] = masks_[byte];
            }
        }
        for (int c = codes; c < CODES; c++)
            codeMasks[c] = used;
        for (int a = 0; a < CODES; a++) {
            for (int b = 0; b < CODES; b++)
                pairs_[a * CODES + b] = codeMasks[a] << 1 | codeMasks[b];
        }
        // The lookups of the first pass: one of sixteen codes per low nibble, for each high nibble
        // the pattern's bytes have.
        memset(nibbleTables_, 0, sizeof nibbleTables_);
        for (int byte = 0; byte < 256; byte++) {
            if (code[byte] == 0)
                continue;
            int h = 0;
            while (h < highNibbles_ && nibbles_[h] != byte >> 4)
                h++;
            if (h == highNibbles_)
                nibbles_[highNibbles_++] = static_cast<unsigned char>(byte >> 4);
            nibbleTables_[h][byte & 15] = code[byte];
            nibbleTables_[h][16 + (byte & 15)] = code[byte]; // both lanes of a 256-bit lookup
        }
    }

    // Whether the chunk holds the pattern.
    bool Search(const unsigned char *chunk, int length) const
    {
        if (m_ > LONGEST || length < m_)
            return ByteSteps<uint64_t>(masks_, m_, chunk, length);
        bool maybe;
        if (length >= MIN_STRIPED && __builtin_cpu_supports("avx2"))
            maybe = Striped(chunk, length);
        else if (sizeof(void *) == 8 || m_ + 3 <= 32)
            maybe = sizeof(void *) == 8 ? FourByteSteps<uint64_t>(masks_, m_, chunk, length)
                                        : FourByteSteps<uint32_t>(masks_, m_, chunk, length);
        else
            return ByteSteps<uint64_t>(masks_, m_, chunk, length);
        return maybe && (m_ + 3 <= 32 ? ByteSteps<uint32_t>(masks_, m_, chunk, length)
                                      : ByteSteps<uint64_t>(masks_, m_, chunk, length));
    }

private:
    // Below this a chunk is mostly the stripes' overlaps, and four bytes a step does as well.
    static const int MIN_STRIPED = 1024;
    // The most bytes the first pass has room for, twice the library's chunk; a longer chunk takes
    // four bytes a step.
    static const int MOST_BYTES = 1 << 16;

    // The first pass: pairs_'s index of each pair of bytes from the chunk's start, pairs beyond its
    // end as pairs of other bytes (index 0), up to padded bytes. The lookups of up to four high
    // nibbles stay in registers (a spread text of letters has three: the space's, and two for
    // a to z); more take a loop over them.
    __attribute__((target("avx2"))) void PairIndexes(const unsigned char *chunk, int length, int padded,
                                                    uint16_t *indexes) const
    {
        int j;
        switch (highNibbles_) {
        case 1: j = VectorPairs<1>(chunk, length, indexes); break;
        case 2: j = VectorPairs<2>(chunk, length, indexes); break;
        case 3: j = VectorPairs<3>(chunk, length, indexes); break;
        case 4: j = VectorPairs<4>(chunk, length, indexes); break;
        default: j = VectorPairs<0>(chunk, length, indexes); break;
        }
        for (; j < padded; j += PAIR_BYTES) {
            const int first = j < length ? Code(chunk[j]) : 0;
            const int second = j + 1 < length ? Code(chunk[j + 1]) : 0;
            indexes[j / PAIR_BYTES] = static_cast<uint16_t>(first * CODES + second);
        }
    }

    // The pairs of the whole vectors in the chunk, HIGH high nibbles (0: any number); the bytes done.
    template <int HIGH>
    __attribute__((target("avx2"))) int VectorPairs(const unsigned char *chunk, int length, uint16_t *indexes) const
    {
        const __m256i low4 = _mm256_set1_epi8(15);
        const __m256i lowByte = _mm256_set1_epi16(0xFF);
        const int high = HIGH == 0 ? highNibbles_ : HIGH;
        __m256i tables[HIGH == 0 ? 1 : HIGH], rows[HIGH == 0 ? 1 : HIGH];
        for (int h = 0; h < HIGH; h++) {
            tables[h] = _mm256_load_si256(reinterpret_cast<const __m256i *>(nibbleTables_[h]));
            rows[h] = _mm256_set1_epi8(static_cast<char>(nibbles_[h]));
        }
        int j = 0;
        for (; j + 32 <= length; j += 32) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(chunk + j));
            const __m256i low = _mm256_and_si256(bytes, low4);
            const __m256i nibbles = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low4);
            __m256i codes = _mm256_setzero_si256();
#pragma GCC unroll 4
            for (int h = 0; h < high; h++) {
                const __m256i table =
                    HIGH == 0 ? _mm256_load_si256(reinterpret_cast<const __m256i *>(nibbleTables_[h])) : tables[h];
                const __m256i row = HIGH == 0 ? _mm256_set1_epi8(static_cast<char>(nibbles_[h])) : rows[h];
                codes = _mm256_or_si256(codes, _mm256_and_si256(_mm256_shuffle_epi8(table, low),
                                                                _mm256_cmpeq_epi8(nibbles, row)));
            }
            // Each 16-bit lane holds a pair of codes, the first low: first * CODES + second.
            const __m256i index = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(codes, lowByte), 6),
                                                  _mm256_srli_epi16(codes, 8));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(indexes + j / PAIR_BYTES), index);
        }
        return j;
    }

    int Code(unsigned char byte) const
    {
        for (int h = 0; h < highNibbles_; h++) {
            if (nibbles_[h] == byte >> 4)
                return nibbleTables_[h][byte & 15];
        }
        return 0;
    }

    // Whether an occurrence may have ended in a stripe: bit length - 1 or one of the three above
    // it clear in a state.
    __attribute__((target("avx2"))) bool Striped(const unsigned char *chunk, int length) const
    {
        // Stripes of an even number of bytes, so that every stripe starts at a pair.
        const int stripe = ((length + STRIPES - 1) / STRIPES + 1) & ~1;
        const int steps = ((stripe + m_ - 1 + 2 * PAIR_BYTES - 1) / (2 * PAIR_BYTES)) * 2; // even
        uint16_t *const indexes = indexes_.data();
        const int padded = (STRIPES - 1) * stripe + steps * PAIR_BYTES;
        if (padded > MOST_BYTES)
            return FourByteSteps<uint64_t>(masks_, m_, chunk, length);
        PairIndexes(chunk, length, padded, indexes);
        const uint16_t *at[STRIPES];
        for (int k = 0; k < STRIPES; k++)
            at[k] = indexes + k * stripe / PAIR_BYTES;
        const __m256i endings = _mm256_set1_epi64x(static_cast<long long>(uint64_t(15) << (m_ - 1)));
        __m256i state = _mm256_set1_epi8(-1);
        const uint64_t *pairs = pairs_;
        for (int t = 0; t < steps; t += 2) {
#pragma GCC unroll 2
            for (int u = 0; u < 2; u++) {
                const __m128i low = _mm_castpd_si128(
                    _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(pairs + at[0][t + u]))),
                                 reinterpret_cast<const double *>(pairs + at[1][t + u])));
                const __m128i high = _mm_castpd_si128(
                    _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(pairs + at[2][t + u]))),
                                 reinterpret_cast<const double *>(pairs + at[3][t + u])));
                state = _mm256_or_si256(_mm256_slli_epi64(state, PAIR_BYTES),
                                        _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1));
            }
            if (!_mm256_testc_si256(state, endings))
                return true;
        }
        return false;
    }

    int m_;
    uint64_t masks_[256];
    alignas(64) uint64_t pairs_[CODES * CODES];
    unsigned char nibbles_[16];
    alignas(32) unsigned char nibbleTables_[16][32];
    int highNibbles_;
    // The first pass's output, one block a floor rather than a static, so that two floors never
    // share it.
    mutable std::vector<uint16_t> indexes_;
};

} // namespace floor_search

#endif

// Gap, for patterns of at most GAP_VALUES_MOST byte values: only the stretches made of those values
// and at least the pattern's length long can hold it (for a pattern of a short period, stretches
// that also repeat it, its length less the period long), and only they are searched, by the
// kernel's floor or, where they hold few starts, a compare of each.
#ifndef QZSETUP_GAP_H
#define QZSETUP_GAP_H

#include <assert.h>
#include <stdint.h>

#include "../primitives/bits.h"
#include "stage.h"
#include "vector_agreement.h"

namespace {

// Gap looks only at stretches made of the pattern's own byte values, at least its length long; for
// a pattern whose period is at most GAP_PERIOD_LONGEST, only at those that also repeat the period,
// at least its length less the period long, with the period of bytes after them. It reads GAP_SPAN
// bytes at a time, a 32-bit word of bits; a stretch with at most GAP_STARTS_COMPARED starts has
// each compared rather than handed to shift-or (docs/tuning.md, for both and for the period:
// make microbench WORKLOAD=runs TEXT=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa).
const int GAP_SPAN = 32;
const int GAP_STARTS_COMPARED = 4;
// A unit is a byte handed to shift-or, one every 8 scanned, and GAP_MARK_UNITS for each marked
// byte gap stops at (one the pattern does not hold, or one that breaks its period), which costs
// shift-or over as many bytes: make microbench WORKLOAD=near-copies-slid LENGTH=37 SEED=78.
const StageBudget GAP_BUDGET = {4096, 8};
const int GAP_MARK_UNITS = 16;

// What gap looks for, a byte at a time: the bytes the pattern holds (a vector per value, the first
// repeated where it has fewer), and, for a pattern of a short period, the bytes equal to the one
// that period after them. A byte is marked where it is none of the values, or differs from the byte
// a period on: an occurrence holds no mark but in its last period of bytes, which look past it.
static_assert(GAP_VALUES_MOST == 3, "a vector for each value gap takes");
template <typename Lanes> struct ValueSet {
    typename Lanes::Vector first, second, third;
    unsigned char values[GAP_VALUES_MOST];
    int period; // the pattern's, or 0, which marks no byte by its period
#ifndef NDEBUG
    mutable const unsigned char *readable = nullptr; // the end of the bytes Marks may read
    void ReadableUpTo(const unsigned char *end) const { readable = end; }
#endif

    explicit ValueSet(const SearchPlan &plan) : period(plan.period)
    {
        assert(1 <= plan.distinct && plan.distinct <= GAP_VALUES_MOST);
        for (int i = 0; i < GAP_VALUES_MOST; i++)
            values[i] = plan.values[i < plan.distinct ? i : 0];
        first = Lanes::Splat(values[0]);
        second = Lanes::Splat(values[1]);
        third = Lanes::Splat(values[2]);
    }
    // Whether the byte at at of text[0, length) is marked; a byte within a period of the end is
    // marked only where it is none of the values.
    bool Marked(const unsigned char *text, int at, int length) const
    {
        const unsigned char byte = text[at];
        return (byte != values[0] && byte != values[1] && byte != values[2]) ||
               (at + period < length && byte != text[at + period]);
    }
    // A bit per byte of the vector at at, set where the byte is marked; the vector a period on
    // must be readable too.
    uint32_t Marks(const unsigned char *at) const
    {
        assert(readable != nullptr && at + period + Lanes::VECTOR_BYTES <= readable);
        const typename Lanes::Vector bytes = Lanes::Load(at);
        const typename Lanes::Vector held = Lanes::Or(Lanes::Or(Lanes::Equal(bytes, first), Lanes::Equal(bytes, second)),
                                                      Lanes::Equal(bytes, third));
        return ~Lanes::Bits(Lanes::And(held, Lanes::Equal(bytes, Lanes::Load(at + period)))) & Lanes::ALL_BITS;
    }
    // The same over GAP_SPAN bytes, a 32-bit word's worth: fewer, longer looks.
    uint32_t MarksSpan(const unsigned char *at) const
    {
        uint32_t marks = 0;
        for (int v = 0; v < GAP_SPAN; v += Lanes::VECTOR_BYTES)
            marks |= Marks(at + v) << v;
        return marks;
    }
};

// The first occurrence in the stretch text[begin, end) of text[0, length), or -1. A stretch just
// long enough holds few starts: each is compared, a vector at a time where the bytes allow, at no
// more cost than shift-or's.
//
//   if the stretch holds GAP_STARTS_COMPARED starts or more: shift-or over it
//   else for each start: compare it in full, by vectors where their bytes lie in text: found,
//       return it
template <typename Lanes>
__attribute__((noinline)) int SearchStretch(const unsigned char *text, int begin, int end, int length, const SearchPlan &plan,
                                            const PatternVectors<Lanes> &whole)
{
    const int m = plan.pattern.length;
    if (end - begin >= m + GAP_STARTS_COMPARED)
        return Lanes::Floor::Search(text, begin, end, plan);
    for (int start = begin; start + m <= end; start++) {
        if (start + whole.Reach() <= length ? whole.OccursAt(text + start) : Agreement(text + start, plan.pattern) == m)
            return start;
    }
    return -1;
}

static_assert(SEARCH_PATTERN_LONGEST <= 2 * GAP_SPAN, "a stretch long enough reaches back at most two spans");

// For stretches at least a span long: the first span from position on, up to stop, before whose
// first marked byte lie at least need bytes unmarked (a span with none such counts as one ending in
// one), or one past stop; lastMark is the last marked byte before it. Such a stretch reaches back
// at most two spans, so the last two spans' bits are all it needs: the test is one shift of them,
// with no bit scan (slow on some processors) and without a branch on whether a span has any such
// byte, which data of short runs makes a coin toss. A stretch that runs on is handed back within a
// span of need bytes, long before gap's allowance. Out of line, so that its few values keep to
// registers.
//
//   recent = the last two spans' bits, with only lastMark set (none, if two spans back or more)
//   for each span from position on, up to stop
//       low = the span's first marked byte (its last byte, if it has none)
//       if recent holds no mark from need bytes before low on: stop at this span
//       recent = recent moved a span on, the span's marks in its high half
//   lastMark = the highest mark left in recent, if any; return the span stopped at
template <typename Lanes>
__attribute__((noinline)) int NextLongStretch(const ValueSet<Lanes> &set, const unsigned char *text, int position,
                                              int stop, int need, int &lastMark)
{
    assert(need >= GAP_SPAN);
    // Only the highest set bit matters, so the last such byte is all the bits need to start from.
    const int behind = position - lastMark;
    typename Lanes::Recent recent(behind <= 2 * GAP_SPAN ? uint64_t(1) << (2 * GAP_SPAN - behind) : 0);
    const int reach = 2 * GAP_SPAN - need; // from bit reach + k up: the bits need - k bytes back and more
    for (; position <= stop; position += GAP_SPAN) {
        const uint32_t marks = set.MarksSpan(text + position);
        if (__builtin_expect(recent.ClearFrom(reach + LowestBit(marks | 1u << (GAP_SPAN - 1))), 0))
            break;
        recent.Push(marks);
    }
    // No bit left: every span looked at held none, or the test above had given way at the second.
    const uint64_t bits = recent.Word();
    if (bits != 0)
        lastMark = position - 2 * GAP_SPAN + HighestBit64(bits);
    return position;
}

// Gap's last bytes, from position on, fewer than a span and a period, one at a time: the first
// occurrence in a stretch long enough, or -1.
template <typename Lanes>
int LastStretches(const ValueSet<Lanes> &set, const unsigned char *text, int position, int length, int lastMark,
                  const SearchPlan &plan, const PatternVectors<Lanes> &whole)
{
    const int need = plan.pattern.length - plan.period;
    for (; position <= length; position++) {
        if (position < length && !set.Marked(text, position, length))
            continue;
        // A marked byte, or the end of the bytes.
        if (position - lastMark > need) {
            const int end = position + plan.period < length ? position + plan.period : length;
            const int found = SearchStretch<Lanes>(text, lastMark + 1, end, length, plan, whole);
            if (found >= 0)
                return found;
        }
        lastMark = position;
    }
    return -1;
}

// Gap over the starts from on: an occurrence begins a stretch of unmarked bytes (ValueSet) at least
// its length less its period long, and lies within that stretch and the period of bytes after it;
// only such stretches are searched. The bytes are read forward a span at a time, each span's marked
// bytes found at once, so that no load waits on the one before. A start at or before a marked byte
// is searched once every stretch before it is: the stage may give up just after one.
//
//   need = m - period                 (the period 0 where the pattern has none of its own)
//   lastMark = from - 1               the last marked byte seen
//   for each span of GAP_SPAN bytes from from on
//       for a need of a span or more, skip to the first span a long enough stretch ends in
//       if handed, the visits (GAP_MARK_UNITS each) and the stretch that runs on (lastMark + 1
//       up to the span) outrun the budget: give way at lastMark + 1, to shift-or
//       for each marked byte at of the span
//           visited++
//           if at - lastMark - 1 >= need: search lastMark + 1..at + period (compare each start,
//               or shift-or): found, return it; handed += its length
//               if handed > allowance + (at - from) / bytesPerUnit: give way at at + 1
//           lastMark = at
//   the last bytes, fewer than a span and a period, one at a time (LastStretches)
template <typename Lanes>
__attribute__((noinline)) StageResult GapScan(const unsigned char *text, int from, int length, const SearchPlan &plan)
{
    const ValueSet<Lanes> set(plan);
    const PatternVectors<Lanes> whole(plan.pattern);
#ifndef NDEBUG // for the assertions alone: even a call of nothing here moved the kernels' code
    set.ReadableUpTo(text + length);
    whole.ReadableUpTo(text + length);
#endif
    const int m = plan.pattern.length;
    const int period = plan.period;
    const int need = m - period; // unmarked bytes an occurrence begins with
    int handed = 0;              // bytes searched by shift-or
    int visited = 0;             // marked bytes, each a turn of the loop below
    int lastMark = from - 1;     // the last marked byte, or the byte before from
    int position = from;
    const int stop = length - GAP_SPAN - period; // the last span and the one a period on lie within the bytes
    for (; position <= stop; position += GAP_SPAN) {
        if (need >= GAP_SPAN) {
            position = NextLongStretch(set, text, position, stop, need, lastMark);
            if (position > stop)
                break;
        }
        // A stretch that runs on and on (data made of the pattern's values alone) would go to
        // shift-or whole in the end: once it alone outruns the budget, shift-or takes it now.
        if (OverBudget(GAP_BUDGET, handed + visited * GAP_MARK_UNITS + (position - lastMark - 1), position - from))
            return {-1, lastMark + 1, 0};
        for (uint32_t marks = set.MarksSpan(text + position); marks != 0; marks &= marks - 1) {
            const int at = position + LowestBit(marks);
            visited++;
            if (at - lastMark > need) {
                const int found = SearchStretch<Lanes>(text, lastMark + 1, at + period, length, plan, whole);
                if (found >= 0)
                    return {found, -1, 0};
                handed += at + period - lastMark - 1;
                if (OverBudget(GAP_BUDGET, handed, at - from))
                    return {-1, at + 1, 0};
            }
            lastMark = at;
        }
    }
    const int found = LastStretches(set, text, position, length, lastMark, plan, whole);
    return {found, -1, 0};
}

struct Gap {
    static constexpr const char *Name() { return "gap"; }
    static const bool VECTOR_ONLY = true;
    static bool Applies(const SearchPlan &plan) { return plan.distinct <= GAP_VALUES_MOST; }
    // Its stretches are the floor's to search.
    template <typename Lanes> static void Ready(SearchPlan &plan) { Lanes::Floor::Ready(plan); }
    template <typename Lanes>
    static StageResult Scan(const unsigned char *text, int from, int length, const SearchPlan &plan, SearchMemory &,
                            Handoff)
    {
        return GapScan<Lanes>(text, from, length, plan);
    }
};

} // namespace

#endif

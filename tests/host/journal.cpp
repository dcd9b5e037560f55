/*
 * Turns the recorded calls into a list and describes where two lists part. JournalDifference walks
 * both to their first mismatch, decides between missing and spurious by looking further into the
 * expected list, and appends both lists in full through Names.
 */
#include "journal.h"

#include <algorithm>

std::vector<HostCall> JournalOfCalls()
{
    std::vector<HostCall> calls;
    for (int i = 0; i < HostJournalLength(); i++)
        calls.push_back(HostJournalEntry(i));
    return calls;
}

static std::string Names(const std::vector<HostCall> &calls)
{
    std::string names;
    for (HostCall call : calls)
        names += std::string(names.empty() ? "" : " ") + HostCallName(call);
    return names.empty() ? "(no calls)" : names;
}

std::string JournalDifference(const std::vector<HostCall> &expected, const std::vector<HostCall> &made)
{
    size_t i = 0;
    // Bounds come before elements, so i ends as the length of the common beginning.
    while (i < expected.size() && i < made.size() && expected[i] == made[i])
        i++;
    if (i == expected.size() && i == made.size())
        return "";
    const std::string index = std::to_string(i);
    std::string first;
    // Ended lists are handled first, because the later branches read both expected[i] and made[i].
    if (i == made.size()) {
        first = "missing call " + index + ": " + HostCallName(expected[i]) + ", after the journal's last";
    } else if (i == expected.size()) {
        first = "spurious call " + index + ": " + HostCallName(made[i]) + ", after the last expected";
    } else if (std::find(expected.begin() + static_cast<long>(i) + 1, expected.end(), made[i]) != expected.end()) {
        // Expected A B C, made A C: C comes later in expected, so B is missing.
        first = "missing call " + index + ": " + HostCallName(expected[i]) + ", where " + HostCallName(made[i]) +
                " came first";
    } else {
        first = "spurious call " + index + ": " + HostCallName(made[i]) + ", where " + HostCallName(expected[i]) +
                " was expected";
    }
    return "the journal, " + first + "\n    expected: " + Names(expected) + "\n    made:     " + Names(made);
}

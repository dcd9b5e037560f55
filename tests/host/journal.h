// The stand-in's journal of calls as a list, and how a list of calls differs from the one expected:
// by its first call that differs, named with its index, rather than as two long lines to compare.
#ifndef QZSETUP_JOURNAL_H
#define QZSETUP_JOURNAL_H

#include <string>
#include <vector>

#include "host_control.h"

// The calls made on this thread since the journal was last cleared, oldest first.
std::vector<HostCall> JournalOfCalls();

// Nothing when made is expected. Else the first call that differs, by its index: "missing" when
// the expected call there was not made (the call made in its place comes later in expected, or
// made ends there), "spurious" when the call made there was not expected (it comes nowhere later in
// expected, or expected ends there); then both lists, on a line each.
std::string JournalDifference(const std::vector<HostCall> &expected, const std::vector<HostCall> &made);

#endif

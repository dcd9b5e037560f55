// The search level a processor's CPUID answers allow, on answers of processors that exist and of
// the systems and hypervisors that hide a part: AVX2 only with leaf 7 present, the AVX and OSXSAVE
// bits, and XCR0 holding both the SSE and the AVX state; XGETBV never run without OSXSAVE.
#include <gtest/gtest.h>

#include <cpuid.h>

#include "../../platform/processor_level.h"
#include "case_name.h"
#include "search_levels.h"

namespace {

const unsigned OSXSAVE_AND_AVX = bit_OSXSAVE | bit_AVX;

struct ProcessorCase {
    RowName name;
    ProcessorAnswers cpu;
    unsigned xcr0;
    int expected;
};

void PrintTo(const ProcessorCase &c, std::ostream *out)
{
    *out << c.name.text;
}

const ProcessorCase PROCESSOR_CASES[] = {
    {"no leaf 1 whatever the other words say", {0, ~0u, ~0u, ~0u}, 7, SEARCH_LEVEL_PORTABLE},
    {"Pentium II: no SSE2", {2, 0, bit_SSE, 0}, 0, SEARCH_LEVEL_PORTABLE},
    {"Pentium 4: SSE2 and no leaf 7", {2, 0, bit_SSE | bit_SSE2, 0}, 0, SEARCH_LEVEL_SSE2},
    {"leaf 7 beyond the highest leaf answers for another", {6, OSXSAVE_AND_AVX, bit_SSE2, bit_AVX2}, 7,
     SEARCH_LEVEL_SSE2},
    {"Nehalem: SSE2, no AVX", {11, 0, bit_SSE2, 0}, 0, SEARCH_LEVEL_SSE2},
    {"Sandy Bridge: AVX without AVX2", {13, OSXSAVE_AND_AVX, bit_SSE2, 0}, 7, SEARCH_LEVEL_SSE2},
    {"AVX2 where the system has not enabled XSAVE", {13, bit_AVX, bit_SSE2, bit_AVX2}, 7, SEARCH_LEVEL_SSE2},
    {"AVX2 without the AVX bit", {13, bit_OSXSAVE, bit_SSE2, bit_AVX2}, 7, SEARCH_LEVEL_SSE2},
    {"AVX2 where the system saves the SSE state only", {13, OSXSAVE_AND_AVX, bit_SSE2, bit_AVX2}, 3,
     SEARCH_LEVEL_SSE2},
    {"AVX2 where XCR0 lacks the SSE state", {13, OSXSAVE_AND_AVX, bit_SSE2, bit_AVX2}, 5, SEARCH_LEVEL_SSE2},
    {"Haswell: AVX2 with both states saved", {13, OSXSAVE_AND_AVX, bit_SSE2, bit_AVX2}, 7, SEARCH_LEVEL_AVX2},
    {"AVX2 with AVX-512 state saved too", {13, OSXSAVE_AND_AVX, bit_SSE2, bit_AVX2}, 0xE7, SEARCH_LEVEL_AVX2},
};

class ProcessorLevelTable : public testing::TestWithParam<ProcessorCase> {};

TEST_P(ProcessorLevelTable, AllowsTheLevel)
{
    const ProcessorCase &c = GetParam();
    int xgetbvRuns = 0;
    const int level = SearchLevelFrom(c.cpu, [&] {
        xgetbvRuns++;
        return c.xcr0;
    });
    RowReport report;
    report.Check("the level", SearchLevelName(c.expected), SearchLevelName(level));
    if ((c.cpu.leaf1Ecx & bit_OSXSAVE) == 0 || c.cpu.maxLeaf < 1)
        report.Check("XGETBV runs, an invalid instruction without OSXSAVE", 0, xgetbvRuns);
    CheckRow(c.name, report);
}

INSTANTIATE_TEST_SUITE_P(Answers, ProcessorLevelTable, testing::ValuesIn(PROCESSOR_CASES), CaseName());

} // namespace

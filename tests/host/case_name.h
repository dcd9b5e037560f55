// Readable names for the rows of parameterised tables, which run a row per test: a row's name (a
// C string, a std::string or a RowName) with every character but letters and digits turned into an
// underscore. And a failing row reported at its own place.
#ifndef QZSETUP_CASE_NAME_H
#define QZSETUP_CASE_NAME_H

#include <ctype.h>
#include <gtest/gtest.h>
#include <string>

#include "row_report.h"

inline std::string NameText(const char *name)
{
    return name;
}

inline std::string NameText(const std::string &name)
{
    return name;
}

inline std::string NameText(const RowName &name)
{
    return name.text;
}

struct CaseName {
    template <typename Row> std::string operator()(const testing::TestParamInfo<Row> &info) const
    {
        std::string name;
        for (char c : NameText(info.param.name))
            name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    }
};

// The same for a table of codes: the number, with "minus_" for a negative one.
struct CodeName {
    std::string operator()(const testing::TestParamInfo<int32_t> &info) const
    {
        std::string name = std::to_string(info.param);
        return name[0] == '-' ? "minus_" + name.substr(1) : name;
    }
};

// A row's checks, reported once at the place where the row is written when one of them differs.
inline void CheckRow(const RowName &row, const RowReport &report)
{
    if (!report.Passed()) {
        std::string lines = report.Lines();
        lines.pop_back();
        ADD_FAILURE_AT(row.file, row.line) << RowTitle(row) << ":\n" << lines;
    }
}

#endif

// Readable names for the rows of parameterised tables: a row's name with every other character
// turned into an underscore, and the same name when gtest prints the row.
#ifndef QZSETUP_CASE_NAME_H
#define QZSETUP_CASE_NAME_H

#include <ctype.h>
#include <gtest/gtest.h>
#include <string>

struct CaseName {
    template <typename Row> std::string operator()(const testing::TestParamInfo<Row> &info) const
    {
        std::string name;
        for (const char *p = info.param.name; *p != '\0'; p++)
            name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    }
};

#endif

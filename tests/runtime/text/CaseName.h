#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Names the cases of a parameterised table after their `name` field, made
// fit for a test name.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    }
};

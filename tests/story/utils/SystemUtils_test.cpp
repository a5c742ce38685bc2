#include <gtest/gtest.h>

#include "story/utils/SystemUtils.h"

using story::SystemUtils;

TEST(SystemUtils, CompareVersionStrings) {
    struct Case {
        const char* a;
        const char* b;
        int depth;
        int expected;
    };
    const Case cases[] = {
        {"4.4", "4.4.0", 0, 0},     {"4.10", "4.9", 0, 1},      {"4.4", "4.5", 0, -1},
        {"4.4", "4.5", 1, 0},       {"1.x", "1.0", 0, 0},       {"4.04.01", "4.04.00", 0, 1},
        {"4.03.00", "4.04.00", 0, -1}, {"4.4.1", "4.4", 2, 0},  {"5.0", "4.4", 2, 1},
        {"", "0", 0, 0},            {"99999999999999999999999", "1", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(SystemUtils::compareVersionStrings(c.a, c.b, c.depth), c.expected);
    }
}

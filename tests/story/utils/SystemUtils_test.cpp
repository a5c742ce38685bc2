/*
 * Checks the version comparison and the tests that tell which kind of host the program runs on.
 * The host tests read a version text and an operating system text, which setHostTexts replaces for
 * one table row at a time; afterwards the real host has to show again.
 */
#include <gtest/gtest.h>

#include "story/utils/SystemUtils.h"
#include "support/AttachedSince.h"

using namespace story;

namespace {

// Parts are compared as numbers, so 4.10 is above 4.9 and "04" equals "4". A missing, negative or
// non-numeric part counts as 0.
TEST(SystemUtils, CompareVersionStringsTable) {
    struct Case {
        const char* a;
        const char* b;
        // How many leading parts to compare, with 0 for the full length. At depth 1, "4.4" and
        // "4.5" are equal because just the 4s are looked at; a depth beyond the parts present does
        // no harm.
        int depth;
        int expected;
    };
    const Case cases[] = {
        {"4.4", "4.4", 0, 0},
        {"4.4", "4.4.0", 0, 0},
        {"4.4.0", "4.4", 0, 0},
        {"4.10", "4.9", 0, 1},
        {"4.9", "4.10", 0, -1},
        {"4.4", "4.5", 0, -1},
        {"4.4", "4.5", 1, 0},
        {"4.4", "4.5", 5, -1},
        {"1.x", "1.0", 0, 0},
        {"x", "0", 0, 0},
        {"", "0.0", 0, 0},
        {"", "0", 0, 0},
        {"-1", "0", 0, 0},
        {" 5 ", "5", 0, 0},
        {"99999999999999999999999", "1", 0, 1},
        {"10", "9.9.9", 0, 1},
        // The data-cache stamps against an app of "4.4" and an engine of "4.04.00".
        {"4.3", "4.4", 0, -1},
        {"5.0", "4.4", 2, 1},
        {"4.4.1", "4.4", 2, 0},
        {"4.4.1", "4.4", 0, 1},
        {"4.03.00", "4.04.00", 0, -1},
        {"4.04.01", "4.04.00", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b + " depth " + std::to_string(c.depth));
        EXPECT_EQ(SystemUtils::compareVersionStrings(c.a, c.b, c.depth), c.expected);
    }
}

// Neither text decides alone. "AND" with Linux is a device, but with Windows it is a simulator;
// "IOS" with "iPhone OS" is a device, but with "Mac OS" a simulator. "MAC" is a simulator of
// neither mobile kind.
TEST(SystemUtils, HostTestsTable) {
    struct Case {
        const char* version;
        const char* os;
        bool android, ios, simulator, iosSimulator, androidSimulator;
    };
    const Case cases[] = {
        {"AND 1,0,0,0", "Linux 6.1.0", true, false, false, false, false},
        {"IOS 1,0,0,0", "iPhone OS 16.1", false, true, false, false, false},
        {"IOS 1,0,0,0", "Mac OS 13.0", false, false, true, true, false},
        {"AND 1,0,0,0", "Windows 10", true, false, true, false, true},
        {"MAC 1,0,0,0", "Mac OS 13.0", false, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " / " + c.os);
        // Each pretended host goes with its case.
        testsupport::AttachedSince pretended;
        SystemUtils::setHostTexts(c.version, c.os);
        EXPECT_EQ(SystemUtils::isAndroidDevice(), c.android);
        EXPECT_EQ(SystemUtils::isAppleIOS(), c.ios);
        EXPECT_EQ(SystemUtils::isFbSimulator(), c.simulator);
        EXPECT_EQ(SystemUtils::isFbIosSimulator(), c.iosSimulator);
        EXPECT_EQ(SystemUtils::isFbAndroidSimulator(), c.androidSimulator);
        EXPECT_FALSE(SystemUtils::isWeb());
    }
    // This runtime is a desktop player on Linux, not an Android device.
    EXPECT_EQ(SystemUtils::platformWord(), "LNX");
    // From here on the results come from the machine itself, so these lines expect the tests to
    // run on Linux.
    EXPECT_EQ(SystemUtils::systemWord(), "Linux");
    EXPECT_FALSE(SystemUtils::isAndroidDevice());
    EXPECT_FALSE(SystemUtils::isAppleIOS());
    EXPECT_FALSE(SystemUtils::isFbSimulator());
}

}  // namespace

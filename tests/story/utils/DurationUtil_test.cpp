#include <gtest/gtest.h>

#include "story/StoryTestSupport.h"
#include "runtime/core/Application.h"
#include "story/utils/DurationUtil.h"

using namespace story;

namespace {

class DurationUtilTest : public storytest::StoryTest {
protected:
    DurationUtilTest() : app({}, std::make_unique<runtime::ManualClock>()) {}
    // Moves the loop's clock to a time in seconds.
    void at(double seconds) { app.manualClock()->set(seconds * 1000); }

    runtime::Application app;
    DurationUtil& timer = DurationUtil::getInstance();
};

TEST_F(DurationUtilTest, PausesAreLeftOut) {
    at(10);
    timer.startTimer();
    at(15);
    timer.pauseTimer();
    at(18);
    timer.resumeTimer();
    at(25.4);
    EXPECT_EQ(timer.getDuration(), 12);
    EXPECT_TRUE(logged("getDuration 12"));
}

TEST_F(DurationUtilTest, BackgroundTimeIsLeftOutUnlessIncluded) {
    at(10);
    timer.startTimer();
    at(12);
    timer.onGoToBackground();
    at(20);
    timer.onReturnFromBackground();
    at(21);
    EXPECT_EQ(timer.getDuration(), 3);
    EXPECT_EQ(timer.getDuration(DurationUtil::Background::Included), 11);
}

TEST_F(DurationUtilTest, ReadingsBelowZeroTable) {
    struct Case {
        double readAt;
        int expected;
    };
    // Started at 10 s; a clock read before that gives a negative reading.
    const Case cases[] = {{10.0, 0}, {9.5, 0}, {9.0, -1}, {8.5, -1}, {2.0, -1}, {11.999, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.readAt);
        at(10);
        timer.startTimer();
        at(c.readAt);
        EXPECT_EQ(timer.getDuration(), c.expected);
    }
}

TEST_F(DurationUtilTest, UnmatchedAndOverlappingCallsCountOnce) {
    at(100);
    timer.startTimer();
    // A resume or a return with nothing to end adds nothing.
    at(105);
    timer.resumeTimer();
    timer.onReturnFromBackground();
    at(110);
    EXPECT_EQ(timer.getDuration(), 10);

    // A pause that spans a stay in the background is left out once.
    timer.pauseTimer();  // 110
    at(112);
    timer.onGoToBackground();
    at(120);
    timer.onReturnFromBackground();
    at(125);
    timer.resumeTimer();  // paused 15 s, 8 of them in the background
    at(130);
    EXPECT_EQ(timer.getDuration(), 15);
    EXPECT_EQ(timer.getDuration(DurationUtil::Background::Included), 15);

    // A second pause keeps the first start; a reading while paused leaves the pause out.
    timer.pauseTimer();  // 130
    at(135);
    timer.pauseTimer();
    at(140);
    EXPECT_EQ(timer.getDuration(), 15);

    // A new start forgets everything.
    timer.startTimer();
    at(143);
    EXPECT_EQ(timer.getDuration(), 3);
}

}  // namespace

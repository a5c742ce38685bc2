/*
 * Drives a scrolling window through its public positions and through simulated presses, and checks
 * the position, the bar, the edge masks and the callback that reports the visible range. Time
 * moves only when a test steps the application, and the pointer is a plain number that the
 * scroller reads through a function, so drags and flings give exact results.
 */
#include "story/view/ScrollingSprite.h"

#include <gtest/gtest.h>

#include "runtime/core/Application.h"
#include "runtime/events/MouseEvent.h"

using namespace story;

namespace {

// A 392-unit window over 600 units of content (range 208), on the manual
// clock, with the pointer's stage y under the test's control.
class ScrollingSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        scroller = std::make_shared<ScrollingSprite>(300, 392, true);
        scroller->setPointerSource([this] { return pointer; });
        content = runtime::Sprite::create();
        scroller->setContents(content, 600, [this](double top, double bottom) { calls.push_back({top, bottom}); });
    }
    // The callbacks use pointer and calls, which as later members are destructed before scroller,
    // so it is shut down here while both still exist.
    void TearDown() override { scroller->destroy(); }

    void press(double y) {
        // The pointer must be set before the event goes out, because the event is given no
        // coordinates and the scroller takes y from the pointer source.
        pointer = y;
        runtime::MouseEvent down(runtime::MouseEvent::MOUSE_DOWN);
        scroller->container()->dispatchEvent(down);
    }
    void release(double y) {
        pointer = y;
        runtime::MouseEvent up(runtime::MouseEvent::MOUSE_UP);
        scroller->container()->dispatchEvent(up);
    }

    // Declared first so that it is destructed last, after the scroller and its content.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::shared_ptr<ScrollingSprite> scroller;
    runtime::DisplayObjectPtr content;
    double pointer = 0;
    std::vector<std::pair<double, double>> calls;
};

TEST_F(ScrollingSpriteTest, SetContentsMeasuresAndAnnouncesTheFirstWindow) {
    EXPECT_EQ(scroller->maxScrollV(), 208);
    EXPECT_EQ(calls, (std::vector<std::pair<double, double>>{{0, 392}}));
    // The bar is to the window as the window is to the content: 392 * 392 / 600 = 256.1. At
    // position 104 its top is 104 * 392 / 600 = 67.9.
    EXPECT_NEAR(scroller->barLength(), 256.1, 0.05);
    const auto placed = scroller->barPlacement(104);
    EXPECT_NEAR(placed.y, 67.9, 0.05);
    EXPECT_NEAR(placed.length, 256.1, 0.05);

    // Content that fits: nothing drags, the plain mask, one call.
    ScrollingSprite small(300, 392, true);
    std::vector<double> tops;
    small.setContents(runtime::Sprite::create(), 200, [&](double top, double) { tops.push_back(top); });
    EXPECT_EQ(tops, std::vector<double>{0});
    EXPECT_EQ(small.currentMaskIndex(), 0);
    EXPECT_EQ(small.barLength(), 392);
    small.destroy();
}

TEST_F(ScrollingSpriteTest, PositionsRoundToWholeUnitsAndRepeatsAreSilent) {
    struct Case {
        double written, expected;
    };
    // Halves round upwards, also below zero: -2.5 becomes -2, where std::round would give -3.
    for (const Case c : {Case{12.4, 12}, Case{12.5, 13}, Case{-2.5, -2}}) {
        scroller->setContSrY(c.written);
        EXPECT_EQ(scroller->contSrY(), c.expected) << c.written;
    }
    const auto before = calls.size();
    // The loop left the position at -2, so this write changes nothing and must not reach the
    // callback.
    scroller->setContSrY(-2);
    EXPECT_EQ(calls.size(), before);
}

TEST_F(ScrollingSpriteTest, EdgeMasksFollowThePosition) {
    struct Case {
        double position;
        int mask;
    };
    // The edge zones are 6 units deep: 0 to 6 is the top, 202 (208 - 6) to 208 the bottom, and
    // mask 3 covers what lies between.
    for (const Case c : {Case{0, 2}, Case{6, 2}, Case{7, 3}, Case{201, 3}, Case{202, 1}, Case{208, 1}})
        EXPECT_EQ(scroller->maskIndexFor(c.position), c.mask) << c.position;
    EXPECT_EQ(scroller->currentMaskIndex(), 2);
}

TEST_F(ScrollingSpriteTest, BarKeepsThreeUnitsInViewPastEitherEnd) {
    struct Case {
        double position, y, length;
    };
    const double length = scroller->barLength();
    // Far past the bottom the bar shrinks to 3 units and sits at 392 - 3 = 389; far past the top
    // it shrinks against 0.
    for (const Case c : {Case{-1000, 0, 3}, Case{0, 0, length}, Case{5000, 389, 3}}) {
        SCOPED_TRACE(c.position);
        const auto placed = scroller->barPlacement(c.position);
        EXPECT_NEAR(placed.y, c.y, 0.01);
        EXPECT_NEAR(placed.length, c.length, 0.01);
    }
}

TEST_F(ScrollingSpriteTest, AFlingThrowsByTheLastSamples) {
    struct Case {
        const char* name;
        double start;
        std::vector<double> samples;  // the press, then one every 100 ms
        int releaseAfterMs;
        double releaseY;
        double target;
    };
    // Moving the pointer up raises the position. In the first case the pointer travels 105 units
    // but the content 129, from 10 to 139; in the second it travels 60 and the content 36.
    const Case cases[] = {
        {"four samples", 10, {500, 470, 440, 410}, 50, 395, 139},
        {"a single sample", 50, {400}, 60, 340, 86},
        {"no movement", 120, {300, 300}, 10, 300, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scroller->setContSrY(c.start);
        press(c.samples.front());
        for (std::size_t i = 1; i < c.samples.size(); ++i) {
            pointer = c.samples[i];
            app.step(100);
        }
        app.step(c.releaseAfterMs);
        release(c.releaseY);
        // Long enough for the throw to finish, so the position read next is its resting place.
        app.step(600);
        EXPECT_EQ(scroller->contSrY(), c.target);
        EXPECT_FALSE(scroller->dragging());
    }
}

TEST_F(ScrollingSpriteTest, DraggingPastTheTopMovesAThirdAndSpringsBack) {
    press(400);
    // 30 units down from position 0 would be -30; past the edge only a third counts, hence -10.
    pointer = 430;
    app.step(100);
    EXPECT_EQ(scroller->contSrY(), -10);
    EXPECT_EQ(scroller->scrollBar()->y(), 0);
    release(430);
    app.step(250);
    EXPECT_LT(scroller->contSrY(), 0) << "the spring-back is animated";
    app.step(300);
    EXPECT_EQ(scroller->contSrY(), 0);
    EXPECT_EQ(scroller->scrollBar()->alpha(), 0);
}

}  // namespace

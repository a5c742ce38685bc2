/*
 * Drives a PvProgressBar over a small clip on a manual clock and checks two separate values. The
 * counted progress changes as events arrive; the displayed progress follows it frame by frame, and
 * only while the clip is on the stage. Counts and messages reach the bar through
 * CoreEventDispatcher, so the fixture starts the dispatcher before a bar is made and destroys the
 * bar before the dispatcher. Each test calls makeBar first, because show and field work on the
 * clip it stores.
 */
#include <gtest/gtest.h>

#include "core/events/CoreEventDispatcher.h"
#include "core/view/holders/components/PvProgressBar.h"
#include "runtime/core/Application.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "runtime/display/Timeline.h"
#include "support/AttachedSince.h"

using core::CoreEventDispatcher;
using core::ProgressBar;
using core::PvProgressBar;

namespace {

// A 101-frame bar clip with the optional fields.
runtime::MovieClipPtr barClip(bool withFields = true) {
    // With 101 frames, int(progress * 100) + 1 covers the whole clip: 0 gives frame 1, 0.5 frame
    // 51 and 1.0 frame 101.
    auto tl = std::make_shared<runtime::Timeline>();
    tl->totalFrames = 101;
    tl->finalize();
    auto clip = runtime::MovieClip::create(tl);
    if (withFields) {
        for (const char* name : {"percentText", "message", "title"}) {
            auto tf = runtime::TextField::create();
            tf->setName(name);
            tf->setText(std::string("initial ") + name);
            clip->addChild(tf);
        }
    }
    return clip;
}

class Bars : public ::testing::Test {
protected:
    // First member, so it is destroyed last, after the bar, the clip and the application.
    testsupport::AttachedSince made;
    void SetUp() override { CoreEventDispatcher::init(); }
    void TearDown() override {
        // The bar is null here when a test has already destroyed and reset it.
        if (bar) bar->destroy();
        CoreEventDispatcher::destroy();
    }
    std::shared_ptr<PvProgressBar> makeBar(bool withFields = true) {
        clip = barClip(withFields);
        bar = core::CoreDisplayObjectHolder::create<PvProgressBar>(clip);
        return bar;
    }
    void show() { app.stage()->addChild(clip); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.step(1000.0 / 24);
    }
    // The index picks the stage and the type its column, total or completed. With increment true
    // the value is added, so two totals of 4 make 8.
    static void send(int index, int type, long long val, bool increment = true) {
        CoreEventDispatcher::dispatch(ProgressBar::UPDATE_PROGRESS,
                                      {{"index", index}, {"type", type}, {"val", val}, {"increment", increment}});
    }
    // The total goes first because a completed count above its total is cut down to it.
    static void completeStage(int index) {
        send(index, ProgressBar::TOTAL_TYPE, 1);
        send(index, ProgressBar::COMPLETED_TYPE, 1);
    }
    // Needs a bar made with its fields, since the child found by name is used directly.
    std::string field(const char* name) const {
        return std::dynamic_pointer_cast<runtime::TextField>(clip->getChildByName(name))->text();
    }

    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    runtime::MovieClipPtr clip;
    std::shared_ptr<PvProgressBar> bar;
};

TEST_F(Bars, ANewBarCountsItsFirstStage) {
    makeBar();
    // Stage 0 counts as done from the start and is worth 0.025, which is why the loops in other
    // tests begin at stage 1.
    EXPECT_DOUBLE_EQ(bar->progress(), 0.025);
    EXPECT_EQ(bar->progStats().size(), static_cast<std::size_t>(PvProgressBar::PROG_TYPE_COUNT));
    double sum = 0;
    for (const auto& s : bar->progStats()) sum += s.contribution;
    EXPECT_NEAR(sum, 1, 1e-12);
    EXPECT_DOUBLE_EQ(bar->displayedProgress(), 0);  // not drawn off stage
    EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(Bars, TheDisplayEasesThenClosesSmallGaps) {
    makeBar();
    show();
    // Added to the stage: one step at once, then one per frame.
    const double expected[] = {0.002, 0.004, 0.006, 0.008, 0.010, 0.012, 0.014, 0.016, 0.025, 0.025};
    EXPECT_NEAR(bar->displayedProgress(), expected[0], 1e-12);
    // A twentieth of the first gap would be 0.00125, but the display moves by at least 0.002. At
    // 0.014 the gap is 0.011 and it still steps; at 0.016 the gap is 0.009 and it closes at once,
    // landing on 0.025.
    for (std::size_t i = 1; i < std::size(expected); ++i) {
        frames(1);
        EXPECT_NEAR(bar->displayedProgress(), expected[i], 1e-12) << "frame " << i;
    }
    // The text rounds 2.5 up to 3, while the frame number truncates 2.5 to 2 and then adds 1.
    EXPECT_EQ(field("percentText"), "3%");
    EXPECT_EQ(clip->currentFrame(), 3);  // int(0.025 * 100) + 1
    EXPECT_EQ(field("title"), "");
}

TEST_F(Bars, LargeGapsCloseByATwentieth) {
    makeBar();
    show();
    // Enough frames for the display to settle at 0.025, so the gap measured below starts from a
    // known place.
    frames(20);
    for (int i = 1; i < PvProgressBar::PROG_TYPE_COUNT; ++i)
        if (i != PvProgressBar::GET_MEDIA_PROG_INDEX) completeStage(i);
    const double target = 100.0 / 200;
    ASSERT_NEAR(bar->progress(), target, 1e-12);
    double before = bar->displayedProgress();
    frames(1);
    // From 0.025 to 0.5 the gap is 0.475, so one frame adds 0.02375, far above the smallest step.
    EXPECT_NEAR(bar->displayedProgress() - before, (target - before) / 20, 1e-12);
}

TEST_F(Bars, ACompleteBarReachesItsLastFrameAndAHundredPercent) {
    makeBar();
    show();
    for (int i = 1; i < PvProgressBar::PROG_TYPE_COUNT; ++i) completeStage(i);
    // The comparison is exact on purpose: a value a hair under 1 would truncate to 99 and leave
    // the clip on frame 100 instead of 101.
    EXPECT_EQ(bar->progress(), 1.0);
    frames(200);
    EXPECT_EQ(bar->displayedProgress(), 1.0);
    EXPECT_EQ(clip->currentFrame(), clip->totalFrames());
    EXPECT_EQ(field("percentText"), "100%");
}

TEST_F(Bars, ForceCompleteWithoutTotals) {
    makeBar();
    // No stage after the first has announced a total, so forceComplete has to fill in one of one
    // for each.
    bar->forceComplete();
    EXPECT_EQ(bar->progress(), 1.0);
    for (const auto& s : bar->progStats()) {
        EXPECT_EQ(s.total, 1);
        EXPECT_EQ(s.completed, 1);
    }
}

TEST_F(Bars, CountsAndTheirLimits) {
    makeBar();
    const int media = PvProgressBar::GET_MEDIA_PROG_INDEX;  // half the bar
    send(media, ProgressBar::TOTAL_TYPE, 4);
    send(media, ProgressBar::COMPLETED_TYPE, 2);
    EXPECT_NEAR(bar->progress(), 0.025 + 0.25, 1e-12);
    // More work announced later lowers the ratio; the value does not go back.
    send(media, ProgressBar::TOTAL_TYPE, 4);
    // The total is now 8, so the plain sum would be 0.025 + 0.5 * 2 / 8 = 0.15; the earlier 0.275
    // is kept.
    EXPECT_NEAR(bar->progress(), 0.275, 1e-12);
    send(media, ProgressBar::COMPLETED_TYPE, 1);  // 3 of 8 is still below 2 of 4
    EXPECT_NEAR(bar->progress(), 0.275, 1e-12);
    send(media, ProgressBar::COMPLETED_TYPE, 2);  // 5 of 8
    EXPECT_NEAR(bar->progress(), 0.025 + 0.5 * 5 / 8, 1e-12);
    // A completed count above the total is cut to it, also when not an increment.
    send(media, ProgressBar::COMPLETED_TYPE, 50, false);
    EXPECT_EQ(bar->progStats()[media].completed, 8);
    // Stages outside the table, unknown columns and missing data change nothing.
    auto stats = bar->progStats();
    send(99, ProgressBar::TOTAL_TYPE, 1);
    send(-1, ProgressBar::TOTAL_TYPE, 1);
    send(1, 7, 1);
    CoreEventDispatcher::dispatch(ProgressBar::UPDATE_PROGRESS);
    CoreEventDispatcher::dispatch(ProgressBar::UPDATE_PROGRESS, {{"index", 1}});
    // The saved stats are a copy, so a count altered by the events above would show up here.
    for (std::size_t i = 0; i < stats.size(); ++i) {
        EXPECT_EQ(bar->progStats()[i].total, stats[i].total) << i;
        EXPECT_EQ(bar->progStats()[i].completed, stats[i].completed) << i;
    }
}

TEST_F(Bars, TheTrueValueOnlyGrowsOrResets) {
    makeBar();
    show();
    frames(30);
    bar->setProgress(0.5);
    bar->setProgress(0.3);
    EXPECT_DOUBLE_EQ(bar->progress(), 0.5);
    bar->setProgress(7);
    EXPECT_DOUBLE_EQ(bar->progress(), 1);
    // Zero is the one lower value that is accepted. The display stood at 0.025 and is at 0 by the
    // next frame, so a reset is not eased.
    bar->setProgress(0);
    EXPECT_DOUBLE_EQ(bar->progress(), 0);
    frames(1);
    EXPECT_DOUBLE_EQ(bar->displayedProgress(), 0);
    EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(Bars, OffStageTheBarCountsButDoesNotDraw) {
    makeBar();
    show();
    frames(20);
    app.stage()->removeChild(clip.get());
    double shown = bar->displayedProgress();
    completeStage(PvProgressBar::GET_STORIES_PROG_INDEX);
    frames(10);
    EXPECT_DOUBLE_EQ(bar->displayedProgress(), shown);
    // Adding the clip again resumes the drawing, which catches up with the stage counted
    // meanwhile.
    show();
    frames(1);
    EXPECT_GT(bar->displayedProgress(), shown);
}

TEST_F(Bars, Messages) {
    makeBar();
    CoreEventDispatcher::dispatch(ProgressBar::SET_MESSAGE, PvProgressBar::MSG_DEFAULT);
    EXPECT_EQ(field("message"), "Preparing the App");
    CoreEventDispatcher::dispatch(ProgressBar::SET_MESSAGE, "");
    EXPECT_EQ(field("message"), "Preparing the App");
    CoreEventDispatcher::dispatch(ProgressBar::SET_MESSAGE, PvProgressBar::MSG_ADDING_STORIES);
    EXPECT_EQ(field("message"), "Adding New Stories and Songs");
    // Held separately so that the text can still be read once the bar is gone.
    auto message = std::dynamic_pointer_cast<runtime::TextField>(clip->getChildByName("message"));
    EXPECT_EQ(message->getTextFormat().align, runtime::TextFormatAlign::Center);

    bar->destroy();
    // Reset so that TearDown does not destroy the bar a second time.
    bar.reset();
    CoreEventDispatcher::dispatch(ProgressBar::SET_MESSAGE, "After");
    EXPECT_EQ(message->text(), "Adding New Stories and Songs");
    EXPECT_EQ(CoreEventDispatcher::listenerCount(ProgressBar::SET_MESSAGE), 0u);
    EXPECT_EQ(CoreEventDispatcher::listenerCount(ProgressBar::UPDATE_PROGRESS), 0u);
}

TEST_F(Bars, AClipWithoutFieldsStillWorks) {
    makeBar(false);
    show();
    CoreEventDispatcher::dispatch(ProgressBar::SET_MESSAGE, "Hello");
    bar->forceComplete();
    frames(100);
    EXPECT_EQ(clip->currentFrame(), 101);
}

}  // namespace

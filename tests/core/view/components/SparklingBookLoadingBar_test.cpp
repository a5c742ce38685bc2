/*
 * Steps a loading bar frame by frame through its three phases: an intro that holds on frame 41, a
 * progress part that follows the loaded fraction, and a closing part that ends with
 * LOAD_ANIMATION_DONE. The fixture makes the bar, puts it on the stage and counts that event in
 * done. The bar stands still until start is called.
 */
#include "core/view/components/SparklingBookLoadingBar.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../StoryScreenFixture.h"
#include "runtime/loader/Library.h"

namespace {

using core::SparklingBookLoadingBar;

class LoadingBar : public test::StoryScreenTest {
protected:
    // Without a clip the bar brings its own art, on which the frame numbers of the first three
    // tests rest. Listening starts before the bar is on the stage, so done misses no event.
    std::shared_ptr<SparklingBookLoadingBar> made(runtime::MovieClipPtr clip = nullptr) {
        bar = SparklingBookLoadingBar::create(std::move(clip));
        bar->addEventListener(SparklingBookLoadingBar::LOAD_ANIMATION_DONE,
                              runtime::Listener::lambda([this](runtime::Event&) { ++done; }));
        app.stage()->addChild(bar);
        return bar;
    }
    // Frames until the clip stops or `limit` frames pass.
    void runFrames(int n) {
        // Takes n steps of about 41.7 ms each, whether or not the clip is still playing.
        for (int i = 0; i < n; ++i) app.step(1000.0 / 24);
    }
    std::shared_ptr<SparklingBookLoadingBar> bar;
    int done = 0;
};

TEST_F(LoadingBar, TheIntroPlaysOnceAndHoldsOnFrame41) {
    made();
    ASSERT_EQ(bar->clip()->frameOfLabel("complete"), 140) << "the art's progress part";
    EXPECT_EQ(bar->loadCompleteSpan(), 100);
    EXPECT_EQ(bar->clip()->currentFrame(), 1);
    runFrames(5);
    EXPECT_EQ(bar->clip()->currentFrame(), 1) << "stopped until started";
    bar->start();
    // The hold is 40 frames away, so 60 steps would overshoot it if the clip did not stop there.
    runFrames(60);
    EXPECT_EQ(bar->clip()->currentFrame(), 41);
    EXPECT_FALSE(bar->clip()->isPlaying());
}

// The target is the fraction of the 100-frame span, cut to a whole number: 0.999 gives 99. A
// smaller fraction leaves it alone, so 0.1 after 0.2 stays at 20. The clip shows the larger of 41
// and the target, which is why 0.3 still shows 41 and 0.6 shows 60.
TEST_F(LoadingBar, TheTargetFollowsTheFractionAndNeverGoesBack) {
    made();
    bar->start();
    runFrames(60);
    struct Step {
        double fraction;
        int progress, shown;
    };
    // "complete" on frame 140: the target is not shifted by the intro.
    const Step steps[] = {{0.2, 20, 41}, {0.1, 20, 41}, {0.3, 30, 41}, {0.6, 60, 60},
                          {0.5, 60, 60}, {0.999, 99, 99}, {1.0, 100, 100}, {0.7, 100, 100}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.fraction);
        bar->updateLoadBarPosition(s.fraction);
        // One frame is enough, since the clip jumps to its target and does not play up to it.
        runFrames(1);
        EXPECT_EQ(bar->currentProgressFrame(), s.progress);
        EXPECT_EQ(bar->clip()->currentFrame(), s.shown);
    }
}

TEST_F(LoadingBar, ClosingDuringTheIntroJumpsPastBeginCloseAndEndsWithItsEvent) {
    made();
    bar->start();
    runFrames(10);
    bar->beginCloseAnimation();
    runFrames(1);
    // A single step after frame 11 or so already lies beyond the label, so the rest of the intro
    // and the progress part are skipped.
    EXPECT_GT(bar->clip()->currentFrame(), bar->clip()->frameOfLabel("beginClose"));
    runFrames(40);
    // Exactly one event: a second one from the stopped last frame would show here too.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(bar->clip()->currentFrame(), bar->clip()->totalFrames());
}

TEST_F(LoadingBar, AClipWithoutCompleteNeverLeavesTheIntroHoldUntilTheClose) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // library is opened.
    std::ofstream(folder.path() / "library.json") << R"({"format": "clip-library", "version": 1, "symbols": {
        "Dot": {"type": "shape", "graphics": [{"op": "drawCircle", "x": 0, "y": 0, "radius": 5}]},
        "Bar": {"type": "clip", "frames": 80, "labels": [{"name": "beginClose", "frame": 60}],
                "children": [{"symbol": "Dot"}]}}})";
    auto library = runtime::Library::open(folder.path().string());
    made(std::dynamic_pointer_cast<runtime::MovieClip>(library->getDefinition("Bar").create()));
    bar->start();
    runFrames(50);
    // With no "complete" label there is no progress part to move through, so even a full fraction
    // leaves the clip on the intro's hold.
    for (double f : {0.5, 1.0}) bar->updateLoadBarPosition(f);
    runFrames(2);
    EXPECT_EQ(bar->clip()->currentFrame(), 41);
    bar->beginCloseAnimation();
    // From the label on frame 60 to the last frame, 80, is 20 frames; 30 steps leave some room.
    runFrames(30);
    EXPECT_EQ(done, 1);
}

}  // namespace

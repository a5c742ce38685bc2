#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/StoryTestSupport.h"
#include "runtime/core/Application.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Stage.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/utils/AnimationPlayer.h"

using namespace story;

namespace {

// A category icon on the stage, playing by the loop's frames.
class AnimationPlayerTest : public storytest::StoryTest {
protected:
    AnimationPlayerTest() : app({}, std::make_unique<runtime::ManualClock>()) {}
    void SetUp() override {
        StoryTest::SetUp();
        runtime::Timeline t;
        t.totalFrames = 12;
        t.labels = {{"idle", 1}, {"popup-right", 2}, {"loop:idle", 6}, {"main", 8}, {"end", 11}};
        t.finalize();
        icon = runtime::MovieClip::create(std::make_shared<const runtime::Timeline>(std::move(t)));
        icon->setName("icon");
        icon->stop();
        app.stage()->addChild(icon);
        CentralEventDispatcher::getInstance().addEventListener(
            StoryEvent::END_FRAME_REACHED, runtime::Listener::lambda([this](runtime::Event&) { ++ends; }));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.step();
    }
    // Whether the loop would run the next frame at once rather than sleep.
    bool loopAwake() const { return app.msUntilWork() == 0; }

    runtime::Application app;
    std::shared_ptr<runtime::MovieClip> icon;
    AnimationPlayer& player = AnimationPlayer::getInstance();
    int ends = 0;
};

TEST_F(AnimationPlayerTest, PlaysAStretchToItsEndLabelThenLetsGo) {
    EXPECT_FALSE(loopAwake());
    player.play(icon, AnimationPlayer::FRAME_MAIN, "end");
    EXPECT_TRUE(loopAwake());
    frames(20);
    EXPECT_EQ(icon->currentFrame(), 11);
    EXPECT_FALSE(icon->isPlaying());
    EXPECT_EQ(ends, 1);
    // Nothing is watched, so the player no longer takes frames.
    EXPECT_FALSE(loopAwake());
}

TEST_F(AnimationPlayerTest, ALoopToIdleRestsThereUntilStopped) {
    player.play(icon, "popup-right", AnimationPlayer::FRAME_LOOP_IDLE);
    frames(20);
    EXPECT_EQ(icon->currentLabel(), AnimationPlayer::FRAME_IDLE);
    EXPECT_FALSE(icon->isPlaying());
    EXPECT_EQ(ends, 0);
    // Resting on its loop label the icon needs no frames: the loop sleeps.
    EXPECT_FALSE(loopAwake());

    // Still watched: a second play does nothing.
    player.play(icon, AnimationPlayer::FRAME_MAIN, "end");
    frames(3);
    EXPECT_EQ(icon->currentFrame(), 1);

    player.stop("icon");
    EXPECT_EQ(icon->currentFrame(), 6);
    player.play(icon, AnimationPlayer::FRAME_MAIN, "end");
    frames(20);
    EXPECT_EQ(icon->currentFrame(), 11);
}

TEST_F(AnimationPlayerTest, KillingMonitorsStopsClipsWhereTheyStand) {
    player.play(icon, "popup-right", "end");
    frames(3);
    const int standing = icon->currentFrame();
    player.killAnimationMonitors();
    frames(3);
    EXPECT_EQ(icon->currentFrame(), standing);
    EXPECT_FALSE(icon->isPlaying());
    EXPECT_FALSE(player.component().getAnimationMonitorList().hasLiveMonitors());
}

}  // namespace

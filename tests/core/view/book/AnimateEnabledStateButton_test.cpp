/*
 * Drives one symbol of the interface art through its button holder on a headless stage and checks
 * which frame it stands on and which presses it takes. Time moves just when a test steps it,
 * 1000/24 ms a frame, so frame numbers can be compared exactly. SetUp puts the clip on the stage
 * before the holder wraps it, and the tests then work it through show, hint, resetClicked and
 * stopAnimation.
 */
#include "BookFixture.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/holders/components/AnimateEnabledStateButton.h"

using core::AnimateEnabledStateButton;

namespace {

// The art's navigation button: "off" 1, appearing 2-7, "on" 8, disappearing
// 9-13, "hint" 14 to 24.
class NavButton : public test::BookTest {
protected:
    // The base SetUp loads the interface art, so it has to run before makeSymbol looks the symbol
    // up.
    void SetUp() override {
        BookTest::SetUp();
        auto clip = core::BitmapUtils::makeSymbol("NavNextMC");
        ASSERT_TRUE(clip);
        app.stage()->addChild(clip);
        button = core::CoreDisplayObjectHolder::create<AnimateEnabledStateButton>(clip);
        mc = button->mc;
    }
    void TearDown() override {
        if (button->view) button->destroy();
        BookTest::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.step(1000.0 / 24);
    }
    // Presses the button and lets the click fall due.
    bool pressAccepted() {
        const bool before = button->wasClicked();
        button->simulatePress();
        // 0.2 s is 4.8 frames, so wait steps five; with the 0.8 s below, one call moves the clip
        // on by 25 frames, which also plays out an appearing animation.
        wait(0.2);
        // A click already set before the press doesn't count, so a button that neither show nor
        // resetClicked has re-armed gives false.
        const bool accepted = !before && button->wasClicked();
        wait(0.8);  // past the deaf time after a press
        return accepted;
    }
    std::shared_ptr<AnimateEnabledStateButton> button;
    runtime::MovieClipPtr mc;
};

TEST_F(NavButton, RestsOffUntilShownThenStopsOnTheOnFrame) {
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_FALSE(mc->isPlaying());
    button->show(true);
    EXPECT_EQ(mc->currentFrame(), 2);
    // Six steps lead from 2 to 8; the other four show that the clip stays there.
    frames(10);
    EXPECT_EQ(mc->currentFrame(), 8);
    EXPECT_FALSE(mc->isPlaying());
    // A second show re-arms without restarting the animation.
    button->show(true);
    EXPECT_EQ(mc->currentFrame(), 8);
    button->show(true, false);
    EXPECT_EQ(mc->currentFrame(), 8);
}

TEST_F(NavButton, TakesOnePressPerAppearance) {
    button->show(true);
    EXPECT_FALSE(pressAccepted()) << "first frame of the appearing animation";
    frames(10);
    EXPECT_TRUE(pressAccepted());
    EXPECT_FALSE(pressAccepted()) << "a second press before the next appearance";
    button->resetClicked();
    EXPECT_TRUE(pressAccepted());
    button->show(false, false);
    EXPECT_FALSE(pressAccepted()) << "hidden";
    button->show(true, false);
    EXPECT_TRUE(pressAccepted());
}

TEST_F(NavButton, HintPlaysOnceAndThePressStillCounts) {
    button->show(true, false);
    button->hint();
    EXPECT_EQ(mc->currentFrame(), 14);
    frames(3);
    EXPECT_TRUE(pressAccepted()) << "during the hint";
    frames(30);
    EXPECT_EQ(mc->currentFrame(), 24);
    EXPECT_FALSE(mc->isPlaying());
    button->resetClicked();
    EXPECT_TRUE(pressAccepted()) << "after the hint";
    // A hidden button never hints.
    button->show(false, false);
    button->hint();
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_FALSE(mc->isPlaying());
}

TEST_F(NavButton, HidingPlaysTheDisappearingAnimationToOff) {
    button->show(true);
    frames(2);
    // Two steps from frame 2 lead to 4, so the hide below interrupts an animation that is still
    // appearing.
    ASSERT_LT(mc->currentFrame(), 8);
    button->show(false);
    EXPECT_EQ(mc->currentFrame(), 9) << "from the frame after on";
    frames(5);
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_FALSE(mc->isPlaying());
    // Hiding a hidden button leaves it where it is.
    button->show(false);
    EXPECT_EQ(mc->currentFrame(), 1);
}

TEST_F(NavButton, StopAnimationJumpsToTheRestingFrameAskedFor) {
    button->show(true);
    frames(2);
    button->stopAnimation();
    EXPECT_EQ(mc->currentFrame(), 8);
    button->show(false);
    button->stopAnimation();
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_FALSE(mc->isPlaying());
}

}  // namespace

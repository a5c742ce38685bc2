/*
 * Plays pointer input on a settings button and checks its two gestures: a tap sends a link and
 * turns the gear open, while holding for a second starts a blink that ends in PREFS_BUTTON_CLICK.
 * The fixture places the art on the stage, aims at its hit area and lets time pass with wait.
 * Results are read from the links sent, the recorded events and the frame on which the clip
 * stands.
 */
#include "BookFixture.h"
#include "core/events/AppEvents.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/holders/components/PreferencesButton.h"
#include "runtime/display/Stage.h"
#include "runtime/events/MouseEvent.h"

using core::PreferencesButton;
using runtime::MouseEvent;

namespace {

class Prefs : public test::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        // prefsClicks counts this event in bus, so recording is set up before any press.
        record({core::AppEvents::PREFS_BUTTON_CLICK});
        auto clip = core::BitmapUtils::makeSymbol(PreferencesButton::ART);
        ASSERT_TRUE(clip);
        clip->setX(900);
        clip->setY(80);
        app.stage()->addChild(clip);
        button = core::CoreDisplayObjectHolder::create<PreferencesButton>(clip);
        hit = button->doc->getChildByName("hitAreaMC");
        ASSERT_TRUE(hit);
    }
    void TearDown() override {
        // A test may already have destroyed the button; the view tells whether there is still
        // something to destroy.
        if (button->view) button->destroy();
        BookTest::TearDown();
    }
    // Pointer input goes through the stage's own routing, as a finger's would.
    runtime::Point centre() const {
        // Measured in stage coordinates at every call, because the pointer events carry stage
        // positions and the button may have moved or changed size.
        const auto box = hit->getBounds(app.stage().get());
        return {box.x + box.width / 2, box.y + box.height / 2};
    }
    void press() {
        const auto p = centre();
        app.stage()->handleInput(runtime::input::PointerDown{0, p.x, p.y});
    }
    void releaseOver() {
        const auto p = centre();
        app.stage()->handleInput(runtime::input::PointerUp{0, p.x, p.y});
    }
    // Far off the button, which sits near (900, 80), so the press ends without counting as a tap.
    void releaseOutside() { app.stage()->handleInput(runtime::input::PointerUp{0, -500, -500}); }
    void tap() {
        press();
        releaseOver();
    }
    int prefsClicks() const { return static_cast<int>(std::count(bus.begin(), bus.end(), "PREFS_BUTTON_CLICK")); }
    std::shared_ptr<PreferencesButton> button;
    runtime::DisplayObjectPtr hit;
};

// Times add up from the tap: open and resting on frame 25 at 1.5 s, closing by 3.5 s, back on
// frame 1 by 6 s. A plain tap must not ask for the settings.
TEST_F(Prefs, ATapTurnsTheGearOpenAndItClosesByItself) {
    tap();
    EXPECT_TRUE(button->isOpen());
    EXPECT_EQ(links->sent, (std::vector<std::string>{"tap|settings||"}));
    wait(1.5);
    EXPECT_EQ(button->mc->currentFrame(), 25);
    wait(2);
    EXPECT_FALSE(button->isOpen());
    wait(2.5);
    EXPECT_EQ(button->mc->currentFrame(), 1);
    EXPECT_EQ(prefsClicks(), 0);
}

TEST_F(Prefs, ASecondTapReversesAtTheMirroredFrame) {
    tap();
    // The limit of 48 steps, two seconds at 24 a second, keeps the loop from running forever if
    // the clip never reaches frame 10.
    for (int i = 0; i < 48 && button->mc->currentFrame() < 10; ++i) app.step(1000.0 / 24);
    ASSERT_EQ(button->mc->currentFrame(), 10);
    tap();
    EXPECT_FALSE(button->isOpen());
    // Opening and closing frames mirror each other around a sum of 75, so frame 10 continues at 75
    // - 10 = 65 and the gear does not jump.
    EXPECT_EQ(button->mc->currentFrame(), 65);
    // The automatic close of the first tap does not reopen or reclose it.
    wait(4);
    EXPECT_EQ(button->mc->currentFrame(), 1);
    EXPECT_FALSE(button->isOpen());
}

TEST_F(Prefs, HoldingForOneSecondAsksForTheSettings) {
    struct Case {
        const char* name;
        double releaseAfter;  // seconds after the press
        int expected;
    } cases[] = {
        {"lifted before a second", 0.9, 0},
        {"lifted during the blink", 1.2, 1},
        {"held throughout", 2.0, 1},
    };
    // The cases share one button, so each clears the event log and ends with a long wait that lets
    // the button settle.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bus.clear();
        press();
        // Both early releases are checked at 1.6 s after the press: 0.9 + 0.7 and 1.2 + 0.4. The
        // held case looks just before and just after the end of the blink, at 1.45 and 1.55 s.
        if (c.releaseAfter < 1.5) {
            wait(c.releaseAfter);
            releaseOutside();
            wait(1.5 - c.releaseAfter + 0.1);
        } else {
            wait(1.45);
            EXPECT_EQ(prefsClicks(), 0) << "the blink lasts half a second";
            wait(0.1);
            EXPECT_EQ(prefsClicks(), 1);
            releaseOutside();
        }
        EXPECT_EQ(prefsClicks(), c.expected);
        if (c.expected) {
            EXPECT_EQ(button->mc->currentFrame(), 1);
            EXPECT_FALSE(button->isOpen());
            EXPECT_TRUE(button->view->cacheAsBitmap());
        }
        wait(4);
        EXPECT_EQ(prefsClicks(), c.expected) << "nothing more follows";
    }
}

// The hold and the tap are independent: the event has already gone out at 1.6 s, and the release
// over the hit area still sends the link and opens the gear, without a second event.
TEST_F(Prefs, ReleasingOverTheButtonAfterAHoldIsAlsoATap) {
    press();
    wait(1.6);
    ASSERT_EQ(prefsClicks(), 1);
    releaseOver();
    EXPECT_EQ(links->sent, (std::vector<std::string>{"tap|settings||"}));
    EXPECT_TRUE(button->isOpen());
    wait(3);
    EXPECT_EQ(prefsClicks(), 1);
}

TEST_F(Prefs, DestroyCancelsTheTimers) {
    press();
    // At 1.1 s the blink is running and its event still due; the further second passes the 1.5 s
    // mark with the button gone.
    wait(1.1);
    button->destroy();
    wait(1);
    EXPECT_EQ(prefsClicks(), 0);
}

}  // namespace

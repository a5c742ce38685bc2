#include "BookFixture.h"
#include "core/events/AppEvents.h"
#include "core/utils/BitmapUtils.h"
#include "core/view/holders/components/PreferencesButton.h"
#include "runtime/events/MouseEvent.h"

using core::PreferencesButton;
using runtime::MouseEvent;

namespace {

class Prefs : public test::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        record({core::AppEvents::PREFS_BUTTON_CLICK});
        auto clip = core::BitmapUtils::makeSymbol(PreferencesButton::ART);
        ASSERT_TRUE(clip);
        app.stage()->addChild(clip);
        button = core::CoreDisplayObjectHolder::create<PreferencesButton>(clip);
        hit = button->doc->getChildByName("hitAreaMC");
        ASSERT_TRUE(hit);
    }
    void TearDown() override {
        if (button->view) button->destroy();
        BookTest::TearDown();
    }
    void pointer(const char* type) {
        MouseEvent e(type);
        hit->dispatchEvent(e);
    }
    void tap() {
        pointer(MouseEvent::MOUSE_DOWN);
        pointer(MouseEvent::MOUSE_UP);
        pointer(MouseEvent::CLICK);
    }
    int prefsClicks() const { return static_cast<int>(std::count(bus.begin(), bus.end(), "PREFS_BUTTON_CLICK")); }
    std::shared_ptr<PreferencesButton> button;
    runtime::DisplayObjectPtr hit;
};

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
    while (button->mc->currentFrame() < 10) app.step(1000.0 / 24);
    ASSERT_EQ(button->mc->currentFrame(), 10);
    tap();
    EXPECT_FALSE(button->isOpen());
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bus.clear();
        pointer(MouseEvent::MOUSE_DOWN);
        if (c.releaseAfter < 1.5) {
            wait(c.releaseAfter);
            pointer(MouseEvent::RELEASE_OUTSIDE);
            wait(1.5 - c.releaseAfter + 0.1);
        } else {
            wait(1.45);
            EXPECT_EQ(prefsClicks(), 0) << "the blink lasts half a second";
            wait(0.1);
            EXPECT_EQ(prefsClicks(), 1);
            pointer(MouseEvent::RELEASE_OUTSIDE);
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

TEST_F(Prefs, ReleasingOverTheButtonAfterAHoldIsAlsoATap) {
    pointer(MouseEvent::MOUSE_DOWN);
    wait(1.6);
    ASSERT_EQ(prefsClicks(), 1);
    pointer(MouseEvent::MOUSE_UP);
    pointer(MouseEvent::CLICK);
    EXPECT_EQ(links->sent, (std::vector<std::string>{"tap|settings||"}));
    EXPECT_TRUE(button->isOpen());
    wait(3);
    EXPECT_EQ(prefsClicks(), 1);
}

TEST_F(Prefs, DestroyCancelsTheTimers) {
    pointer(MouseEvent::MOUSE_DOWN);
    wait(1.1);
    button->destroy();
    wait(1);
    EXPECT_EQ(prefsClicks(), 0);
}

}  // namespace

/*
 * Drives buttons through real pointer input on a stage and checks when a press turns into a click,
 * a sound or a visible state. The fixture's makeButton puts a button over library art, wires its
 * click function to record into the fixture, and attaches it to the stage. Tests then alternate
 * pointer events with until(), which steps the manual clock in slices of at most 10 ms and lands
 * exactly on the requested time. That lets checks one millisecond either side of a limit be
 * reliable.
 */
#include <gtest/gtest.h>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/utils/HtmlTextUtil.h"
#include "core/view/ViewManager.h"
#include "core/AppRoot.h"
#include "story/utils/InterfaceSounds.h"
#include "core/view/holders/CoreDisplayObjectContainerHolder.h"
#include "core/view/holders/components/CoreButton.h"
#include "core/view/holders/components/MCButton.h"
#include "runtime/core/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/loader/Library.h"
#include "support/AttachedSince.h"

using core::ClickInfo;
using core::CoreButton;
using core::CoreDisplayObjectHolder;
using core::CoreEventDispatcher;
using core::HolderChildParams;
using core::HolderClass;
namespace input = runtime::input;

namespace {

// Stands in for the sound service and notes the name of each sound requested. It writes through a
// pointer to the fixture's list, which must outlive it.
struct SoundLog : story::InterfaceSounds {
    std::vector<std::string>* played;
    explicit SoundLog(std::vector<std::string>* p) : played(p) {}
    void playInterfaceSound(const std::string& name) override { played->push_back(name); }
    void stopInterfaceSounds() override {}
    void mute() override {}
    void unmute() override {}
};

// A container over a clip with the button "btn" that counts its clicks.
class Screen : public core::CoreDisplayObjectContainerHolder {
public:
    using CoreDisplayObjectContainerHolder::setupChildren;
};

// Turns on toggling in the constructor, so the flag is already set when the framework creates the
// holder.
class ToggleButton : public CoreButton {
public:
    ToggleButton() { _toggleSelected = true; }
};

// Locks the visual state, so a press can change downState without changing how the clip looks.
class LockedMCButton : public core::MCButton {
public:
    LockedMCButton() { visStateLocked = true; }
};

// Owns the stage, the art, the screen and everything the clicks and sounds are recorded in. The
// scope with the fake roles is declared last and also reset in TearDown, so it ends before the
// sound log it points to.
class Buttons : public ::testing::Test {
protected:
    // The slide limit, the copy's substitutions and the screen manager's
    // class state the test sets go when it ends.
    testsupport::AttachedSince made;
    void SetUp() override {
        CoreEventDispatcher::init();
        core::Roles fakes;
        fakes.sounds = &soundLog;
        soundScope = std::make_unique<core::FakeRolesScope>(fakes);
        library = runtime::Library::open(std::string(PIVVORA_ASSETS_DIR) + "/ui");
    }
    void TearDown() override {
        // Some tests drop the screen themselves, hence the null check. It is destroyed while the
        // bus and the fake roles still exist.
        if (screen) screen->destroy();
        CoreEventDispatcher::destroy();
        soundScope.reset();
    }

    // Puts a button of the class over the art symbol on the stage at (0, 0).
    template <class T = CoreButton>
    std::shared_ptr<T> makeButton(const std::string& symbol = "ButtonMC") {
        art = library->instantiate(symbol);
        art->setName("btn");
        auto clip = runtime::Sprite::create();
        clip->addChild(art);
        // Places the art at (200, 100), which is also the default position of down() and up(), so
        // a press without arguments lands on the button.
        art->setX(200);
        art->setY(100);
        screen = CoreDisplayObjectHolder::create<Screen>(clip);
        screen->setupChildren({HolderChildParams("btn", HolderClass::of<T>("T"), [this](const ClickInfo& info) {
            clicks.push_back(info);
            // Reads the selected state during the click itself. Read later, it could not show
            // whether a toggle flips before or after its click.
            selectedAtClick.push_back(std::static_pointer_cast<CoreButton>(info.button())->selected());
        })});
        // The clip joins the stage only after the holders exist, so the button goes through its
        // added-to-stage step with everything set up.
        app.stage()->addChild(clip);
        return std::static_pointer_cast<T>(screen->getHolderFromChild(std::string("btn")));
    }

    void down(double x = 200, double y = 100) { app.stage()->handleInput(input::PointerDown{0, x, y}); }
    void move(double x, double y) { app.stage()->handleInput(input::PointerMove{0, x, y}); }
    void up(double x = 200, double y = 100) { app.stage()->handleInput(input::PointerUp{0, x, y}); }
    // Runs frames until the loop's clock reads ms.
    void until(double ms) {
        while (app.clock().nowMs() + 1e-9 < ms) app.step(std::min(10.0, ms - app.clock().nowMs()));
    }

    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::shared_ptr<runtime::Library> library;
    runtime::DisplayObjectPtr art;
    std::shared_ptr<Screen> screen;
    std::vector<ClickInfo> clicks;
    std::vector<bool> selectedAtClick;
    std::vector<std::string> sounds;
    SoundLog soundLog{&sounds};
    std::unique_ptr<core::FakeRolesScope> soundScope;
};

}  // namespace

// The delay runs from touch down, not from release: nothing at 99 ms, one click by 101 ms,
// although up() is never called. The click reports where the finger went down.
TEST_F(Buttons, ATapClicksATenthOfASecondAfterTouchDownEvenWhileHeld) {
    auto button = makeButton();
    button->setPlayAudio(true);
    down(210, 110);
    EXPECT_TRUE(button->downState());
    until(99);
    EXPECT_TRUE(button->downState());
    EXPECT_TRUE(clicks.empty());
    until(101);
    EXPECT_FALSE(button->downState()) << "the pressed look ends with the click, the finger still down";
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].button(), button);
    EXPECT_EQ(clicks[0].clickX(), 210);
    EXPECT_EQ(clicks[0].clickY(), 110);
    EXPECT_EQ(sounds, (std::vector<std::string>{"GenericButtonPress"}));
}

// The first press at 0 ms makes the button ignore presses until 750 ms, so those at 300 and 749 do
// nothing. Ignored presses do not extend the wait: counted from 749 it would last until 1499, yet
// the press at 1000 clicks by 1101.
TEST_F(Buttons, TheButtonIsDeafForThreeQuartersOfASecondAfterAPress) {
    auto button = makeButton();
    down();
    until(20);
    up();
    until(300);
    down();
    EXPECT_FALSE(button->downState()) << "ignored: no pressed look";
    up();
    until(749);
    down();
    until(760);
    up();
    until(1000);
    EXPECT_EQ(clicks.size(), 1u);
    down();
    until(1101);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(Buttons, AFingerThatSlidesHalfAnInchOrMoreDoesNotClick) {
    // The screen's 160 dpi make half an inch 80 pixels.
    struct Case {
        double dx;
        bool clicks;
    };
    // The limit itself already counts as a slide: 79 squared is 6241, below 80 squared or 6400,
    // and clicks, while exactly 80 does not.
    for (const auto& c : {Case{0, true}, Case{79, true}, Case{56, true}, Case{80, false}, Case{250, false}}) {
        clicks.clear();
        sounds.clear();
        auto button = makeButton();
        button->setPlayAudio(true);
        // The clock keeps running from case to case, so times are measured from this point.
        const double t = app.clock().nowMs();
        down(205, 105);
        until(t + 50);
        move(205 + c.dx, 105);
        until(t + 110);
        EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u) << c.dx;
        EXPECT_EQ(sounds.size(), c.clicks ? 1u : 0u) << c.dx;
        up(205 + c.dx, 105);
        until(t + 1000);
        screen->destroy();
        // Clears the old clip off the stage, or it would share its position with the next case's
        // button.
        app.stage()->removeChildren();
        screen.reset();
    }
    EXPECT_DOUBLE_EQ(CoreButton::maxSlideDistSquared(), 80.0 * 80.0);
}

// A disabled button still reacts visibly but starts no waiting period: both presses happen at 0 ms
// and both show the pressed look.
TEST_F(Buttons, ADisabledButtonShowsThePressButNeverClicks) {
    auto button = makeButton();
    button->setPlayAudio(true);
    button->disabled = true;
    down();
    EXPECT_TRUE(button->downState());
    up();
    EXPECT_FALSE(button->downState());
    down();
    EXPECT_TRUE(button->downState()) << "still listening";
    up();
    until(1000);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(Buttons, WhileAnythingAnimatesTouchesAreIgnored) {
    auto manager = core::ViewManager::create();
    app.stage()->addChild(manager->view);
    auto button = makeButton();
    // The start and end notices carry the same id, "flip". Touches are let through again once that
    // id is reported as finished.
    CoreEventDispatcher::dispatch(core::AppEvents::NOTIFY_ANIMATING_CHANGED, {{"doIt", true}, {"id", "flip"}});
    down();
    EXPECT_FALSE(button->downState());
    until(200);
    EXPECT_TRUE(clicks.empty());
    up();
    CoreEventDispatcher::dispatch(core::AppEvents::NOTIFY_ANIMATING_CHANGED, {{"doIt", false}, {"id", "flip"}});
    down();
    // The press ignored at 0 ms did not start the 750 ms wait, so this one at 200 ms is accepted
    // and clicks at 300.
    until(400);
    EXPECT_EQ(clicks.size(), 1u);
    manager->destroy();
}

TEST_F(Buttons, AToggleFlipsBeforeItsClickAndShowsFrameTwoWhenSelected) {
    auto button = makeButton<ToggleButton>("ToggleButtonMC");
    auto clip = std::dynamic_pointer_cast<runtime::MovieClip>(art);
    ASSERT_NE(clip, nullptr);
    down();
    until(101);
    EXPECT_TRUE(button->selected());
    EXPECT_EQ(clip->currentFrame(), 2);
    up();
    // Waits past 750 ms so that the second press is heard. It flips the button back, and its click
    // at 1000 ms sees false.
    until(900);
    down();
    until(1001);
    EXPECT_FALSE(button->selected());
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(selectedAtClick, (std::vector<bool>{true, false}));
}

TEST_F(Buttons, ASimulatedPressClicksAtTheOriginWhereverThePointerIs) {
    auto button = makeButton();
    button->setPlayAudio(true);
    // Moves the pointer far from the button first, so the (0, 0) below cannot come from the
    // pointer's position.
    move(900, 700);
    button->simulatePress();
    until(99);
    EXPECT_TRUE(clicks.empty());
    until(101);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].clickX(), 0);
    EXPECT_EQ(clicks[0].clickY(), 0);
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(Buttons, AButtonTakenOffTheStageDropsItsClickAndStaysDeafUntilBack) {
    auto button = makeButton();
    auto clip = art->parent();
    down();
    app.stage()->removeChild(clip);
    // Runs past both the 100 ms click delay and the 750 ms wait, so the single click counted at
    // the end can only belong to the press made after the return.
    until(1000);
    EXPECT_TRUE(clicks.empty());
    up();
    app.stage()->addChild(screen->view);
    down();
    until(1101);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Buttons, TheLabelIsTheTextFieldInsideText) {
    auto button = makeButton();
    EXPECT_EQ(button->text(), "") << "not looked up yet";
    EXPECT_FALSE(button->textKnown());
    // Setting the text is what finds the label; before that, text() reports an empty string
    // without searching the art.
    button->setText("Read to me");
    EXPECT_EQ(button->text(), "Read to me");
    auto label = std::static_pointer_cast<runtime::DisplayObjectContainer>(
                     std::static_pointer_cast<runtime::DisplayObjectContainer>(art)->getChildByName("text"))
                     ->getChildByName("label");
    EXPECT_FALSE(label->mouseEnabled());
    // The info object's "text" goes to the label as well.
    button->setInfo({{"text", "Again"}});
    EXPECT_EQ(button->text(), "Again");
}

TEST_F(Buttons, LabelsFillPlaceholdersAndKeepUserValuesPlain) {
    core::HtmlTextUtil::textSubstitutions({{"story_name", "<b>Fox</b>"}, {"saved_story_count", 2}});
    auto button = makeButton();
    // Markup inside a substituted value is shown literally, while the tags written in the label
    // text below are treated as formatting and vanish. The count of 2 selects the second form,
    // "stories".
    button->setText("Delete #story_name#");
    EXPECT_EQ(button->text(), "Delete <b>Fox</b>");
    button->setText("<b>#saved_story_count# |story|stories|</b>");
    EXPECT_EQ(button->text(), "2 stories");
}

TEST_F(Buttons, AnMCButtonTintsItsClipWhitewhilePressed) {
    auto button = makeButton<core::MCButton>();
    down();
    const auto pressed = art->colorTransform();
    EXPECT_DOUBLE_EQ(pressed.redMultiplier, 0.65);
    // Each channel becomes 0.65 times its value plus 89.25, which moves it 35 percent of the way
    // to white: 0 turns into 89.25, and 255 stays 255.
    EXPECT_DOUBLE_EQ(pressed.redOffset, 0.35 * 255);
    until(101);
    EXPECT_TRUE(art->colorTransform().isIdentity());

    clicks.clear();
    screen->destroy();
    screen.reset();
    app.stage()->removeChildren();
    // Releases the finger from the first half, so the next down() is a new press.
    up();
    auto locked = makeButton<LockedMCButton>();
    until(2000);
    down();
    EXPECT_TRUE(locked->downState());
    EXPECT_TRUE(art->colorTransform().isIdentity());
}

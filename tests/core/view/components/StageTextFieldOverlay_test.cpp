/*
 * Checks an overlay that lays a native text input over a drawn text field and swaps the two as
 * needed. The native input exists only while the field is on the stage, and appears after a short
 * delay. While a dialog, the loader or the background freezes the form, the field stands in for it
 * with the same text; it also carries the prompt. The fixture builds a form with one field, make
 * attaches the overlay, and the tests send events, step the clock and compare both sides.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/view/components/StageTextFieldOverlay.h"
#include "runtime/core/Application.h"
#include "runtime/display/Sprite.h"
#include "runtime/display/Stage.h"
#include "runtime/events/KeyboardEvent.h"
#include "story/utils/SystemUtils.h"
#include "support/AttachedSince.h"

using core::CoreEventDispatcher;
using core::ModalEvents;
using core::StageTextFieldOverlay;

namespace {

// Two distinct colours, so that the field's text colour tells which state the overlay last
// applied.
constexpr std::uint32_t FOCUS = 0x11989D;
constexpr std::uint32_t BLUR = 0x808080;

class Overlays : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the application and the display objects and
    // destroyed after them.
    testsupport::AttachedSince made;
    void SetUp() override {
        CoreEventDispatcher::init();
        form = runtime::Sprite::create();
        // The form's and the field's offsets all differ, so a wrong sum in a viewport check points
        // to the offset that was missed.
        form->setX(10);
        form->setY(20);
        field = runtime::TextField::create();
        field->setType(runtime::TextFieldType::Input);
        field->setX(100);
        field->setY(50);
        field->setWidth(300);
        field->setHeight(40);
        field->setMaxChars(20);
        field->setBorder(true);
        runtime::TextFormat fmt;
        fmt.font = "_sans";
        fmt.size = 20;
        fmt.color = 0x333333;
        field->setDefaultTextFormat(fmt);
        form->addChild(field);
    }
    // The overlay listens on the dispatcher and has to go first. It is null when a test has
    // already released it.
    void TearDown() override {
        if (overlay) overlay->destroy();
        CoreEventDispatcher::destroy();
    }
    // With onStage false the overlay is built before there is a stage, and no native input exists
    // until the test adds the form.
    void make(bool onStage = true) {
        if (onStage) app.stage()->addChild(form);
        // The callback reads the overlay member, which is assigned only when create returns, so it
        // must not run during creation. It logs both the reported focus and what focus() answers
        // at that moment.
        overlay = StageTextFieldOverlay::create<StageTextFieldOverlay>(field, [this](bool f) {
            focusLog.push_back(f);
            focusSeenInCallback.push_back(overlay->focus());
        });
        overlay->setFocusColor(FOCUS);
        overlay->setBlurColor(BLUR);
    }
    // Advances in 10 ms steps, 12 of them for 0.12 s. The tiny tolerance keeps rounding in the
    // clock's sum from adding one more step.
    void wait(double seconds) {
        const double end = app.clock().nowMs() + seconds * 1000;
        while (app.clock().nowMs() + 1e-9 < end) app.step(10);
    }
    // False both when there is no native input and when there is a hidden one.
    bool nativeShown() const { return overlay->nativeInput() && overlay->nativeInput()->visible(); }
    static void send(const char* name) { CoreEventDispatcher::dispatch(name); }

    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    runtime::SpritePtr form;
    runtime::TextFieldPtr field;
    std::shared_ptr<StageTextFieldOverlay> overlay;
    std::vector<bool> focusLog, focusSeenInCallback;
};

// The input is created at once but stays hidden until the delay has passed. It then takes over
// size, font size and length limit, and sits two units to the right of the field: 10 + 100 + 2 =
// 112. The field itself becomes a plain, borderless one.
TEST_F(Overlays, TheNativeInputTakesTheFieldsPlaceAfterAShortDelay) {
    make();
    auto st = overlay->nativeInput();
    ASSERT_TRUE(st);
    EXPECT_FALSE(st->visible());
    wait(0.12);
    EXPECT_TRUE(st->visible());
    EXPECT_EQ(st->stage(), app.stage().get());
    const auto vp = st->viewPort();
    EXPECT_DOUBLE_EQ(vp.x, 10 + 100 + 2);
    EXPECT_DOUBLE_EQ(vp.y, 20 + 50);
    EXPECT_DOUBLE_EQ(vp.width, 300);
    EXPECT_DOUBLE_EQ(vp.height, 40);
    EXPECT_EQ(st->fontSize(), 20);
    EXPECT_EQ(st->maxChars(), 20);
    EXPECT_TRUE(st->editable());
    EXPECT_EQ(field->type(), runtime::TextFieldType::Dynamic);
    EXPECT_FALSE(field->border());
}

TEST_F(Overlays, AScaledFormScalesTheInput) {
    form->setScaleX(2);
    form->setScaleY(2);
    make();
    wait(0.12);
    const auto vp = overlay->nativeInput()->viewPort();
    EXPECT_DOUBLE_EQ(vp.width, 600);
    EXPECT_DOUBLE_EQ(vp.height, 80);
    EXPECT_EQ(overlay->nativeInput()->fontSize(), 40);
    // The two units belong to the form's own space and are scaled with it: 10 + 2 * (100 + 2) =
    // 214.
    EXPECT_DOUBLE_EQ(vp.x, 10 + 2 * 102);
}

TEST_F(Overlays, OnIosTheInputSitsSevenUnitsHigher) {
    form->setScaleY(2);
    // The host texts must be in place while the overlay is made. They are reset straight
    // afterwards so that other tests do not run as iOS.
    story::SystemUtils::setHostTexts("IOS 1,0,0,0", "iPhone OS 16.1");
    make();
    story::SystemUtils::resetHostTexts();
    wait(0.12);
    // Seven units of the field's parent, which is scaled by two here.
    EXPECT_DOUBLE_EQ(overlay->nativeInput()->viewPort().y, 20 + 2 * (50 - 7));
}

// The dialog opens before the reveal delay is over, so this also shows that the pending reveal
// does not break the freeze.
TEST_F(Overlays, AMessageDialogKeepsTheFormFrozenUntilItCloses) {
    make();
    overlay->setText("kid@example.com");
    send(ModalEvents::MESSAGE_MODAL_OPENED);
    wait(0.2);
    EXPECT_FALSE(nativeShown());
    EXPECT_TRUE(field->visible());
    EXPECT_EQ(field->text(), "kid@example.com");
    // Neither the loader going nor the app coming back unfreezes under the dialog.
    send(ModalEvents::HIDE_LOADER);
    send(core::AppEvents::APP_ACTIVATE);
    EXPECT_FALSE(nativeShown());
    send(ModalEvents::MESSAGE_MODAL_CLOSED);
    // Thawing shows the input at once, with no new delay.
    EXPECT_TRUE(nativeShown());
    EXPECT_FALSE(field->visible());
    EXPECT_EQ(overlay->text(), "kid@example.com");
}

TEST_F(Overlays, TheLoaderAndTheBackgroundFreezeTheInput) {
    make();
    wait(0.12);
    // Typed into the native side only, so finding it in the field proves that freezing copies the
    // text across.
    overlay->nativeInput()->setText("typed");
    for (auto [freeze, thaw] : {std::pair{ModalEvents::SHOW_LOADER, ModalEvents::HIDE_LOADER},
                                std::pair{core::AppEvents::APP_DEACTIVATE, core::AppEvents::APP_ACTIVATE}}) {
        send(freeze);
        EXPECT_FALSE(nativeShown()) << freeze;
        EXPECT_TRUE(field->visible()) << freeze;
        EXPECT_EQ(field->text(), "typed") << freeze;
        send(thaw);
        EXPECT_TRUE(nativeShown()) << thaw;
        EXPECT_FALSE(field->visible()) << thaw;
        EXPECT_EQ(overlay->text(), "typed") << thaw;
    }
}

// The reveal falls due at a moment when the loader is showing, and must then leave the input
// hidden.
TEST_F(Overlays, AFreezeWithinTheRevealDelayKeepsTheInputHidden) {
    make();
    send(ModalEvents::SHOW_LOADER);
    wait(0.2);
    EXPECT_FALSE(nativeShown());
}

// Follows one password field from prompt to typed text. The prompt is drawn by the field in the
// blur colour and unmasked, and text() reports it as empty. Focus clears the prompt and hides the
// field.
TEST_F(Overlays, PromptColoursAndFocus) {
    make();
    overlay->setPrompt("Email");
    overlay->setDisplayAsPassword(true);
    wait(0.12);
    EXPECT_EQ(field->text(), "Email");
    EXPECT_TRUE(field->visible());
    EXPECT_EQ(field->textColor(), BLUR);
    EXPECT_FALSE(field->displayAsPassword());  // the prompt is never masked
    EXPECT_EQ(overlay->text(), "");

    overlay->assignFocus();
    ASSERT_TRUE(overlay->focus());
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->visible());
    EXPECT_EQ(field->textColor(), FOCUS);
    EXPECT_EQ(focusLog, std::vector<bool>{true});

    overlay->nativeInput()->setText("secret");
    overlay->nativeInput()->setVisible(false);  // hiding takes the focus away
    EXPECT_FALSE(overlay->focus());
    EXPECT_EQ(focusLog, (std::vector<bool>{true, false}));
    // The second entry is true although the callback reports a loss: focus() still gives the old
    // state while the callback runs.
    EXPECT_EQ(focusSeenInCallback, (std::vector<bool>{true, true}));
    EXPECT_EQ(overlay->text(), "secret");
    // Blur colour belongs to the prompt; with text typed, the field keeps the focus colour after
    // the focus is gone.
    EXPECT_EQ(field->textColor(), FOCUS);
    EXPECT_TRUE(overlay->nativeInput()->displayAsPassword());
    send(ModalEvents::SHOW_LOADER);
    EXPECT_EQ(field->text(), "secret");
    EXPECT_TRUE(field->displayAsPassword());  // typed text is masked in the shadow too
}

// A form built off stage shows its prompts before the native inputs exist;
// the inputs must start empty, not with the prompt as their text.
TEST_F(Overlays, ANativeInputMadeWhileThePromptShowsStartsEmpty) {
    make(false);
    overlay->setPrompt("Password");
    overlay->setDisplayAsPassword(true);
    ASSERT_TRUE(overlay->promptShown());
    // Taking the form off the stage leaves the prompt in the field again, so the second round
    // checks that it is not picked up as typed text.
    for (int attach = 0; attach < 2; ++attach) {
        SCOPED_TRACE(attach == 0 ? "first attachment" : "attached again");
        app.stage()->addChild(form);
        wait(0.12);
        ASSERT_TRUE(overlay->nativeInput());
        EXPECT_EQ(overlay->nativeInput()->text(), "");
        EXPECT_EQ(overlay->text(), "");
        EXPECT_EQ(field->text(), "Password");
        EXPECT_TRUE(field->visible());
        EXPECT_EQ(field->textColor(), BLUR);
        EXPECT_FALSE(field->displayAsPassword());
        app.stage()->removeChild(form.get());
        EXPECT_EQ(overlay->text(), "");
    }
}

// Whether the prompt is showing cannot be told by comparing texts: "Name" may be the prompt or the
// user's own entry. The entry has to survive attaching and detaching, and only clearing it brings
// the prompt back.
TEST_F(Overlays, TypingThePromptItselfIsKept) {
    make(false);
    overlay->setPrompt("Name");
    EXPECT_EQ(overlay->text(), "");
    overlay->setText("Name");
    EXPECT_EQ(overlay->text(), "Name");
    EXPECT_FALSE(overlay->promptShown());
    app.stage()->addChild(form);
    wait(0.12);
    EXPECT_EQ(overlay->text(), "Name");
    app.stage()->removeChild(form.get());
    EXPECT_EQ(overlay->nativeInput(), nullptr);
    EXPECT_EQ(overlay->text(), "Name");
    overlay->setText("");
    EXPECT_EQ(overlay->text(), "");
    EXPECT_EQ(field->text(), "Name");  // the prompt again
    EXPECT_TRUE(overlay->promptShown());
}

// Leaving the stage discards the native input, so its text has to be saved first. The first
// attachment also turned the field into a Dynamic one, so the second input cannot learn from the
// field's type that it should be editable.
TEST_F(Overlays, ReattachingKeepsTextAndEditability) {
    make();
    wait(0.12);
    overlay->nativeInput()->setText("Pip");
    app.stage()->removeChild(form.get());
    EXPECT_EQ(overlay->nativeInput(), nullptr);
    EXPECT_EQ(overlay->text(), "Pip");
    app.stage()->addChild(form);
    wait(0.12);
    ASSERT_TRUE(overlay->nativeInput());
    EXPECT_EQ(overlay->nativeInput()->text(), "Pip");
    EXPECT_TRUE(overlay->nativeInput()->editable());
}

// Settings made without a native input are queued and applied as soon as the form is on the stage,
// without waiting for the reveal.
TEST_F(Overlays, SettingsWaitForTheNativeInput) {
    make(false);
    overlay->setSoftKeyboardType("email");
    overlay->setAutoCorrect(false);
    overlay->setMaxChars(5);
    EXPECT_EQ(overlay->pendingStProps().size(), 3u);
    app.stage()->addChild(form);
    auto st = overlay->nativeInput();
    ASSERT_TRUE(st);
    EXPECT_TRUE(overlay->pendingStProps().empty());
    EXPECT_EQ(st->softKeyboardType(), "email");
    EXPECT_FALSE(st->autoCorrect());
    // The field's limit of 20 replaces the queued 5; once the input exists, a new limit such as 7
    // reaches it directly.
    EXPECT_EQ(st->maxChars(), 20);  // the field's own setting wins
    overlay->setMaxChars(7);
    EXPECT_EQ(st->maxChars(), 7);
}

TEST_F(Overlays, KeysTypedInTheInputReachTheStage) {
    make();
    wait(0.12);
    int seen = 0;
    app.stage()->addEventListener(runtime::KeyboardEvent::KEY_DOWN,
                                  runtime::Listener::function(this, "keys", [&](runtime::Event&) { ++seen; }));
    overlay->assignFocus();
    runtime::KeyboardEvent key(runtime::KeyboardEvent::KEY_DOWN);
    overlay->nativeInput()->dispatchEvent(key);
    // One key press must arrive exactly once, neither lost in the native input nor passed on
    // twice.
    EXPECT_EQ(seen, 1);
}

TEST_F(Overlays, DestroyLeavesNoListener) {
    make();
    wait(0.12);
    overlay->destroy();
    EXPECT_EQ(overlay->nativeInput(), nullptr);
    // These are the events that freeze and thaw the input; a listener left behind would still call
    // into the destroyed overlay.
    for (const char* name : {core::AppEvents::APP_ACTIVATE, core::AppEvents::APP_DEACTIVATE,
                             ModalEvents::MESSAGE_MODAL_OPENED, ModalEvents::MESSAGE_MODAL_CLOSED,
                             ModalEvents::SHOW_LOADER, ModalEvents::HIDE_LOADER})
        EXPECT_EQ(CoreEventDispatcher::listenerCount(name), 0u) << name;
    // Putting the form back must not create a new input, which shows that the overlay no longer
    // reacts to the field's stage changes either.
    app.stage()->removeChild(form.get());
    app.stage()->addChild(form);
    EXPECT_EQ(overlay->nativeInput(), nullptr);
    // Empties the pointer so that TearDown does not destroy the overlay a second time.
    overlay.reset();
}

}  // namespace

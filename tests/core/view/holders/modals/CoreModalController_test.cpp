/*
 * Runs the modal controller through requests and events and checks what each slot holds and which
 * events go out. Slot 0 takes main dialogs, 1 messages, 3 the overlay and 4 the loader; the stack
 * of ids remembers main dialogs for the Back button. Stack, Loader and Overlay are the same
 * fixture under three names, which only groups the tests. The bus collects sent events in order,
 * so tests clear it just before the action they examine.
 */
#include "ModalControllerFixture.h"

#include <stdexcept>

#include "runtime/display/MovieClip.h"
#include "runtime/net/NavigateToURL.h"

namespace {

using namespace test;
using core::ModalDialog;
using M = core::ModalIds;

using Stack = ControllerTest;

TEST_F(Stack, MessageReplacesMessageWithoutClosingAll) {
    show(M::NEED_CONNECTION_ID);
    bus.clear();
    show(M::ERROR_MISC_ID);
    // The old message closes before the new one opens, and no MODAL_CLOSED_ALL comes between them,
    // so listeners do not take the swap for the end of all dialogs.
    EXPECT_EQ(bus, (Lines{"MODAL_OPEN", "MESSAGE_MODAL_CLOSED", "MESSAGE_MODAL_OPENED"}));
    EXPECT_EQ(idAt(ModalDialog::MESSAGE_MODAL_INDEX), M::ERROR_MISC_ID);
}

// The Back button shows only while another id lies beneath the current one. Going back drops
// TERMS_ID from the stack and opens ABOUT_ID again, which then has nothing beneath it.
TEST_F(Stack, BackButtonAndBack) {
    show(M::ABOUT_ID);
    EXPECT_FALSE(shown(0, "BTTN_BACK"));
    show(M::TERMS_ID);
    EXPECT_EQ(controller->stackIds(), (Lines{M::ABOUT_ID, M::TERMS_ID}));
    EXPECT_TRUE(shown(0, "BTTN_BACK"));
    controller->backToPrevModal();
    EXPECT_EQ(idAt(0), M::ABOUT_ID);
    EXPECT_EQ(controller->stackIds(), (Lines{M::ABOUT_ID}));
    EXPECT_FALSE(shown(0, "BTTN_BACK"));
}

// Each case opens the shown ids in order, sends the last request and compares the stack from
// bottom to top. Asking for ABOUT_ID beneath two others moves it to the top; with pruneStack it
// stays at the bottom and the two above it are dropped.
TEST_F(Stack, PruningTable) {
    core::CoreModalController::parentalGatePassed = true;
    struct Case {
        const char* what;
        Lines shown;
        Json last;
        Lines stack;
    } cases[] = {
        {"deeper id moves to the top", {M::ABOUT_ID, M::TERMS_ID, M::PRIVACY_ID}, {{"id", M::ABOUT_ID}},
         {M::TERMS_ID, M::PRIVACY_ID, M::ABOUT_ID}},
        {"prune takes what lies above", {M::ABOUT_ID, M::TERMS_ID, M::PRIVACY_ID},
         {{"id", M::ABOUT_ID}, {"pruneStack", true}}, {M::ABOUT_ID}},
        {"prune in the middle", {M::ABOUT_ID, M::TERMS_ID, M::PRIVACY_ID}, {{"id", M::TERMS_ID}, {"pruneStack", true}},
         {M::ABOUT_ID, M::TERMS_ID}},
        {"same kind replaces", {M::SIGNIN_TEACHER_ACTIVE_ID}, {{"id", M::SIGNIN_SUBSCRIBER_ACTIVE_ID}},
         {M::SIGNIN_SUBSCRIBER_ACTIVE_ID}},
        {"clearStack empties first", {M::ABOUT_ID, M::TERMS_ID}, {{"id", M::PRIVACY_ID}, {"clearStack", true}},
         {M::PRIVACY_ID}},
    };
    for (auto& c : cases) {
        controller->closeAllModals();
        // The flag is static and is cleared when the last dialog closes, so each case has to set
        // it again.
        core::CoreModalController::parentalGatePassed = true;
        for (auto& id : c.shown) show(id);
        controller->showModal(request(c.last));
        EXPECT_EQ(controller->stackIds(), c.stack) << c.what;
    }
}

// With slot 0 taken, the number pad goes into the message slot and leaves the stack alone, so the
// dialog beneath keeps its place for Back.
TEST_F(Stack, UntrackedMainLiftsAboveTheMainDialog) {
    show(M::ABOUT_ID);
    show(M::PARENTAL_GATE_NUMPAD_ID);
    EXPECT_EQ(idAt(0), M::ABOUT_ID);
    EXPECT_EQ(idAt(1), M::PARENTAL_GATE_NUMPAD_ID);
    EXPECT_EQ(controller->stackIds(), (Lines{M::ABOUT_ID}));
    // Back with a message up closes only that one, even with clearStack.
    send(core::ModalEvents::BACK_PREV_MODAL, {{"clearStack", true}});
    EXPECT_EQ(idAt(1), "");
    EXPECT_EQ(idAt(0), M::ABOUT_ID);
    EXPECT_EQ(controller->stackIds(), (Lines{M::ABOUT_ID}));
}

TEST_F(Stack, MessageWithClearStackClosesMain) {
    show(M::ABOUT_ID);
    // Without clearStack a message leaves the main dialog open beneath it; with it, slot 0 and the
    // stack are emptied and only the message remains.
    controller->showModal(request({{"id", M::NEED_CONNECTION_ID}, {"clearStack", true}}));
    EXPECT_EQ(idAt(0), "");
    EXPECT_EQ(idAt(1), M::NEED_CONNECTION_ID);
    EXPECT_TRUE(controller->stackIds().empty());
}

TEST_F(Stack, LastMessageClosingWithLoaderUp) {
    show(M::NEED_CONNECTION_ID);
    controller->showLoaderMC("Wait");
    core::CoreModalController::parentalGatePassed = true;
    bus.clear();
    send(core::ModalEvents::CLOSE_MESSAGE_MODALS);
    // The loader is hidden first and does not hold back MODAL_CLOSED_ALL. The parental gate is
    // also locked again, so a later dialog cannot rely on the earlier pass.
    EXPECT_EQ(bus, (Lines{"LOADER_HIDDEN", "MESSAGE_MODAL_CLOSED", "SHOW_ONBOARDING_COMPLETE",
                          "HIDE_SHOW_MAIN {\"show\":true}", "MODAL_CLOSED_ALL"}));
    EXPECT_FALSE(core::CoreModalController::parentalGatePassed);
    // Nothing open: closing again sends nothing.
    bus.clear();
    send(core::ModalEvents::CLOSE_ALL_MODALS);
    EXPECT_TRUE(bus.empty());
}

TEST_F(Stack, BadTypeAndMissingCopy) {
    // A type of -1 fits no slot, so showing the id throws an error that names it, and nothing is
    // left open.
    core::ModalAndCopyDTO::setModalInfo({{"MODAL_IDS", {{"BROKEN_ID", Json::array({-1, "x"})}}}});
    try {
        show("BROKEN_ID");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "bad modal type for id 'BROKEN_ID'");
    }
    EXPECT_FALSE(controller->modalOpen());
    core::ModalAndCopyDTO::clear();
    bus.clear();
    show(M::ABOUT_ID);
    // MODAL_OPEN goes out before the copy is looked up, so it is sent even though no dialog
    // follows. The request without an id stops earlier and adds no second line.
    EXPECT_EQ(bus, Lines{"MODAL_OPEN"});
    EXPECT_FALSE(controller->modalOpen());
    // A request without any id is dropped.
    controller->showModal(request(Json::object()));
    EXPECT_EQ(bus, Lines{"MODAL_OPEN"});
}

// Links tapped in dialog copy come from the server: the controller hands them
// to the platform only when they are web or mail addresses (here past the
// parental gate, which every way out goes through).
TEST_F(Stack, ExternalLinkRequestsReachThePlatformOnlyForWebAndMail) {
    core::CoreModalController::parentalGatePassed = true;
    controller->toThePlatform = true;
    Lines opened;
    // The recorder stands in for the platform, so no link really opens. It is class-wide and
    // refers to a local list, so it must be removed before the test ends.
    runtime::NavigateToURL::setNavigator([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    for (const char* link : {"https://pivvora.example/help", "http://x.example", "mailto:help@pivvora.example",
                             "file:///etc/passwd", "javascript:alert(1)", "intent://x#Intent;end", "relative/page", ""})
        send(core::ModalEvents::OPEN_EXTERNAL_URL, {{"link", link}});
    // A link that is not a string, or an event with no data, is dropped without an error.
    send(core::ModalEvents::OPEN_EXTERNAL_URL, {{"link", 7}});
    send(core::ModalEvents::OPEN_EXTERNAL_URL);
    runtime::NavigateToURL::setNavigator(nullptr);
    EXPECT_EQ(opened, (Lines{"https://pivvora.example/help", "http://x.example", "mailto:help@pivvora.example"}));
}

using Loader = ControllerTest;

TEST_F(Loader, CountAndPlace) {
    send(core::ModalEvents::SHOW_LOADER, {{"message", "Loading <b>"}});
    ASSERT_TRUE(controller->isLoaderShowing());
    // The loader counts as an open modal unless the first argument is false. The overlay counts
    // only when the second argument is true.
    EXPECT_TRUE(controller->modalOpen());
    EXPECT_FALSE(controller->modalOpen(false));
    EXPECT_DOUBLE_EQ(controller->modalAt(4)->getChildByName("bttn_0")->y(), 450);
    EXPECT_EQ(links->subs["message"], "Loading <b>");
    show(M::OB_TAG_LINE_OVERLAY_ID);
    EXPECT_FALSE(controller->modalOpen(false));
    EXPECT_TRUE(controller->modalOpen(false, true));
    bus.clear();
    controller->showLoaderMC();
    EXPECT_TRUE(bus.empty()) << "a new loader replaces the old one without LOADER_HIDDEN";
    // Without a message the child sits at 670; with one it sat at 450.
    EXPECT_DOUBLE_EQ(controller->modalAt(4)->getChildByName("bttn_0")->y(), 670);
    send(core::ModalEvents::HIDE_LOADER);
    EXPECT_EQ(bus, Lines{"LOADER_HIDDEN"});
    EXPECT_FALSE(controller->isLoaderShowing());
    // While the loader is not allowed, a request for it is ignored.
    controller->loaderAllowed = false;
    send(core::ModalEvents::SHOW_LOADER);
    EXPECT_FALSE(controller->isLoaderShowing());
}

TEST_F(Loader, FocusGoesToTheTopSlot) {
    show(M::ABOUT_ID);
    show(M::NEED_CONNECTION_ID);
    EXPECT_TRUE(controller->modalAt(1)->hasFocus());
    EXPECT_FALSE(controller->modalAt(0)->hasFocus());
    controller->showLoaderMC();
    EXPECT_FALSE(controller->modalAt(1)->hasFocus());
    // A slot without focus refuses its default button, so a key press cannot act on a dialog under
    // the loader.
    EXPECT_FALSE(controller->modalAt(1)->pressDefault());
    controller->hideLoaderMC();
    // Hiding the loader does not move the focus.
    EXPECT_FALSE(controller->modalAt(1)->hasFocus());
}

using Overlay = ControllerTest;

// Both events empty slot 3, but only CLOSE_MODAL goes on to announce that all modals are closed.
TEST_F(Overlay, CloseModalRunsAllClosedButCloseOverlayDoesNot) {
    show(M::OB_TAG_LINE_OVERLAY_ID);
    bus.clear();
    send(core::ModalEvents::CLOSE_MODAL);
    EXPECT_EQ(idAt(3), "");
    EXPECT_EQ(bus.back(), "MODAL_CLOSED_ALL");

    show(M::OB_TAG_LINE_OVERLAY_ID);
    bus.clear();
    send(core::ModalEvents::CLOSE_OVERLAY);
    EXPECT_EQ(idAt(3), "");
    EXPECT_EQ(bus, Lines{"HIDE_SHOW_MAIN {\"show\":true}"});
}

// The fade time is in seconds and the expected call in milliseconds, so 0.5 becomes 500. With no
// fade time, TRANSITION_TO_INTRO still runs its callback at once.
TEST_F(Overlay, FadesCallBackOnTheClock) {
    struct Case {
        const char* event;
        double fade;
        bool withCallback;
        double calledAtMs;  // -1: never
    } cases[] = {
        {core::ModalEvents::CLOSE_OVERLAY, 0, true, -1},
        {core::ModalEvents::CLOSE_OVERLAY, 0.5, true, 500},
        {core::ModalEvents::TRANSITION_TO_INTRO, 0, true, 0},
        {core::ModalEvents::TRANSITION_TO_INTRO, 1, true, 1000},
    };
    for (auto& c : cases) {
        show(M::OB_WELCOME_LANDING_ID);
        show(M::OB_TAG_LINE_OVERLAY_ID);
        const double start = app.clock().nowMs();
        double calledAt = -1;
        auto event = std::make_shared<core::GenericDataEvent>(c.event, Json{{"fadeTime", c.fade}});
        // The function travels in refs, beside the Json data, which cannot hold one.
        event->refs.setCallback("onComplete", [&] { calledAt = app.clock().nowMs() - start; });
        core::CoreEventDispatcher::dispatchEvent(event);
        // Runs past the longest fade of 1000 ms, so every case has finished before its slots are
        // checked.
        until(start + 1500);
        EXPECT_NEAR(calledAt, c.calledAtMs, 20) << c.event << " " << c.fade;
        if (std::string(c.event) == core::ModalEvents::TRANSITION_TO_INTRO) {
            // The landing screen in the message slot faded and closed; the overlay stays.
            EXPECT_EQ(idAt(1), "") << c.fade;
            EXPECT_EQ(idAt(3), M::OB_TAG_LINE_OVERLAY_ID) << c.fade;
            EXPECT_DOUBLE_EQ(controller->containerAt(1)->alpha(), 1);
        } else {
            EXPECT_EQ(idAt(3), "") << c.fade;
            // The container's alpha must return to 1 after a fade, or the next dialog placed in it
            // would stay invisible.
            EXPECT_DOUBLE_EQ(controller->containerAt(3)->alpha(), 1);
        }
        controller->closeAllModals();
        // A transition leaves the overlay up, so it is closed here before the next case.
        send(core::ModalEvents::CLOSE_OVERLAY);
    }
}

TEST_F(Overlay, FadesWithoutCallbackBeforeItCloses) {
    show(M::OB_TAG_LINE_OVERLAY_ID);
    const double start = app.clock().nowMs();
    send(core::ModalEvents::CLOSE_OVERLAY, {{"fadeTime", 0.5}});
    // Half way through the 500 ms fade the overlay is still open but partly transparent; 100 ms
    // after its end it has closed and the alpha is restored.
    until(start + 250);
    EXPECT_EQ(idAt(3), M::OB_TAG_LINE_OVERLAY_ID);
    EXPECT_LT(controller->containerAt(3)->alpha(), 1);
    until(start + 600);
    EXPECT_EQ(idAt(3), "");
    EXPECT_DOUBLE_EQ(controller->containerAt(3)->alpha(), 1);
}

// With no onComplete to hand over to, the controller ends the onboarding itself: it clears the
// active flag and sends SHOW_ONBOARDING_COMPLETE, while the tag line overlay takes slot 3.
TEST_F(Overlay, TransitionWithoutCallbackEndsTheOnboarding) {
    controller->closedBook = true;
    show(M::OB_WELCOME_ID);
    EXPECT_TRUE(controller->_onboardingActive);
    bus.clear();
    send(core::ModalEvents::TRANSITION_TO_INTRO, {{"fadeTime", 0}});
    EXPECT_FALSE(controller->_onboardingActive);
    EXPECT_EQ(idAt(3), M::OB_TAG_LINE_OVERLAY_ID);
    EXPECT_NE(std::find(bus.begin(), bus.end(), "SHOW_ONBOARDING_COMPLETE"), bus.end());
}

TEST_F(Overlay, DestroyedControllerIsNotCalledBackByItsFade) {
    show(M::OB_TAG_LINE_OVERLAY_ID);
    bool called = false;
    auto event = std::make_shared<core::GenericDataEvent>(core::ModalEvents::CLOSE_OVERLAY, Json{{"fadeTime", 0.5}});
    event->refs.setCallback("onComplete", [&] { called = true; });
    core::CoreEventDispatcher::dispatchEvent(event);
    // The fade has just begun. Running the clock past its end shows that destroy drops the pending
    // callback, which could otherwise reach objects that are already gone.
    controller->destroy();
    until(1000);
    EXPECT_FALSE(called);
}

}  // namespace

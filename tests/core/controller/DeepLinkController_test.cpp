/*
 * Follows a launch link from its raw text to the page or dialog the app ends on. The first tests
 * call the parser alone and the last one the source that delivers links. The tests between them
 * use a fixture that sends links through InvokeSource to the controller living with a real
 * ViewManager. They check the view mode, the target page, the pending flag and the recorded
 * events. Whether a link acts at once or waits depends on the state the test sets up first: book
 * open, page flip running or start-up.
 */
#include <gtest/gtest.h>

#include "core/controller/DeepLinkController.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/view/InterfaceLibrary.h"
#include "core/view/ViewFakes.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/BookView.h"
#include "core/view/holders/components/BookPages.h"
#include "runtime/core/Application.h"
#include "runtime/core/InvokeEvent.h"
#include "runtime/core/InvokeSource.h"
#include "runtime/display/Stage.h"
#include "story/events/CentralEventDispatcher.h"
#include "support/LogCapture.h"

using core::AppEvents;
using core::CoreEventDispatcher;
using core::DeepLinkController;
using core::ModalEvents;
using core::ViewManager;
using core::ViewModes;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

TEST(DeepLinkParse, KnownKeysAreReadAsWrittenAndTheRestIgnored) {
    using Q = DeepLinkController::Query;
    // A case pairs an address with the whole result expected, so an extra key fails as much as a
    // missing one.
    struct Case {
        const char* address;
        Q expected;
    };
    // When a key repeats, the last value wins. A value ends at a second "=" and the query at a
    // second "?", while "#" is kept. A known key without "=" gives an empty value, but an unknown
    // one such as "ref" is dropped. "x?&&" has a query without pairs, so it parses to an empty
    // result, not to a failure.
    const Case cases[] = {
        {"pivvora://open?story_slug=the-fox", {{"story_slug", "the-fox"}}},
        {"x?story_slug=a&category_slug=b&modal_id=c", {{"story_slug", "a"}, {"category_slug", "b"}, {"modal_id", "c"}}},
        {"x?utm_source=mail&story_slug=a&ref", {{"story_slug", "a"}}},
        {"x?story_slug=a&story_slug=b", {{"story_slug", "b"}}},
        // Escapes and "+" stay as they stand; a key with escapes is another key.
        {"x?story_slug=the%20fox%2Dcub", {{"story_slug", "the%20fox%2Dcub"}}},
        {"x?story_slug=the+fox", {{"story_slug", "the+fox"}}},
        {"x?story_slug=%C3%A9t%C3%A9", {{"story_slug", "%C3%A9t%C3%A9"}}},
        {"x?story_slug=%zz&category_slug=ab%4", {{"story_slug", "%zz"}, {"category_slug", "ab%4"}}},
        {"x?story_slug=a%0Ab", {{"story_slug", "a%0Ab"}}},
        {"x?story%5Fslug=a", {}},
        {"x?story_slug=\xC3\xA9t\xC3\xA9", {{"story_slug", "\xC3\xA9t\xC3\xA9"}}},
        {"x?story_slug=a=b=c", {{"story_slug", "a"}}},
        {"x?story_slug=a?category_slug=b", {{"story_slug", "a"}}},
        {"x?story_slug=a#top", {{"story_slug", "a#top"}}},
        {"x?modal_id", {{"modal_id", ""}}},
        {"x?story_slug=&category_slug=owls", {{"story_slug", ""}, {"category_slug", "owls"}}},
        {"x?&&", {}},
    };
    for (const auto& c : cases) {
        auto parsed = DeepLinkController::parseLink(c.address);
        // Has to be an ASSERT, since the next line reads the optional and that is undefined when
        // it is empty.
        ASSERT_TRUE(parsed) << c.address;
        EXPECT_EQ(*parsed, c.expected) << c.address;
    }
}

TEST(DeepLinkParse, MalformedAddressesGiveNothingWithAReason) {
    // The 13 characters before the value come on top of MAX_LINK_LENGTH, so the address is 13 over
    // the limit.
    const std::string tooLong = "x?story_slug=" + std::string(DeepLinkController::MAX_LINK_LENGTH, 'a');
    // Addresses are std::string so that one can hold a zero byte. Its length of 16 is given by
    // hand: 13 for the prefix, then "a", the zero byte and "b". Without it the text would end at
    // "a" and be a valid link. The UTF-8 cases are a sequence cut short, an encoded surrogate and
    // a byte that UTF-8 never uses.
    const std::pair<std::string, const char*> cases[] = {
        {"pivvora://open", "no query"},
        {"pivvora://open?", "empty query"},
        {"x??story_slug=a", "empty query"},
        {"x?story_slug=a\nb", "control character"},
        {std::string("x?story_slug=a\0b", 16), "control character"},
        {"x?story_slug=a\x7F", "control character"},
        {"x?story_slug=caf\xC3", "not UTF-8"},
        {"x?story_slug=\xED\xA0\x80", "not UTF-8"},
        {"x?story_slug=sleepy-ow\xFF&category_slug=a%20b#x", "not UTF-8"},
        {tooLong, "link too long"},
    };
    for (const auto& [address, reason] : cases) {
        // Made anew for each case, so a reason left from the case before can't pass for this one.
        std::string error;
        EXPECT_EQ(DeepLinkController::parseLink(address, &error), std::nullopt) << address;
        EXPECT_EQ(error, reason) << address;
    }
}

// Runs the controller inside a real ViewManager with faked surroundings. After SetUp the app is
// still in start-up; a test that needs the book showing calls openBook() first.
class DeepLinks : public ::testing::Test {
protected:
    void SetUp() override {
        // These two are static and outlive a test, so they are reset here and again in TearDown.
        core::BookView::INITIALIZED = false;
        core::BookPages::pageInfo().reset();
        CoreEventDispatcher::init();
        viewFakes = std::make_unique<test::ViewFakesScope>();
        fakes = &viewFakes->fakes;
        // Each slug comes with a flag. "fox%2Bcub" is stored in its escaped form because links are
        // not unescaped: only the same spelling finds it.
        fakes->catalogue = {{"the-fox", true}, {"owls", true}, {"withdrawn", false}, {"fox%2Bcub", true}};
        core::InterfaceLibrary::ensureLoaded(app);
        for (const char* name : {ModalEvents::SHOW_MODAL, ModalEvents::CLOSE_ALL_MODALS, ModalEvents::TRANSITION_TO_INTRO,
                                 AppEvents::VIEW_MODE_CHANGED})
            CoreEventDispatcher::addEventListener(name, runtime::Listener::lambda([this](runtime::Event& e) {
                auto& g = static_cast<core::GenericDataEvent&>(e);
                // An event is recorded as its type, followed by a space and its data as JSON if it
                // has any. A bare "CLOSE_ALL_MODALS" therefore means no data, and the order of the
                // JSON keys matters when lines are compared.
                bus.push_back(g.type() + (g.data.empty() ? "" : " " + g.data.dump()));
            }));
        manager = ViewManager::create();
        app.stage()->addChild(manager->view);
        // Drops what creating the manager sent, so that a test sees only the events it causes.
        bus.clear();
    }
    void TearDown() override {
        // One test lets the manager go itself, so it may be null here. The manager goes before the
        // dispatcher, since its listeners are registered there.
        if (manager) manager->destroy();
        manager.reset();
        CoreEventDispatcher::destroy();
        // The pending link goes with the root, with the controller that held it.
        viewFakes.reset();
        core::BookView::INITIALIZED = false;
        core::BookPages::pageInfo().reset();
    }
    using Fakes = test::ViewFakes;
    // Sends the address as the only launch argument, the same way in as a link opened while the
    // app runs.
    void link(const std::string& address) { runtime::InvokeSource::current()->invoke({address}); }
    // Brings the book to the home page and forgets the events of getting there, so bus then starts
    // with what the link did.
    void openBook() {
        ViewManager::setModeHome();
        bus.clear();
    }
    // Reports an animation as started or ended, then moves time on so that work held back by it
    // can run.
    void animate(bool on) {
        CoreEventDispatcher::dispatch(AppEvents::NOTIFY_ANIMATING_CHANGED, {{"doIt", on}, {"id", "flip"}});
        app.step(200);
    }
    // Returns a reference to the shared page info, so it shows the current target on each call;
    // copy it to compare with an earlier state.
    core::PageInfo& target() { return core::BookPages::pageInfo(); }

    // Declared first and so destroyed last: the fakes and the manager below are released while the
    // application still exists.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::unique_ptr<test::ViewFakesScope> viewFakes;
    // Points into viewFakes and is not valid once that is reset.
    Fakes* fakes = nullptr;
    std::shared_ptr<ViewManager> manager;
    Lines bus;
};

TEST_F(DeepLinks, APageLinkWhileTheBookShowsOpensThePage) {
    struct Case {
        const char* address;
        const char* mode;
        const char* slug;
    };
    // A story slug wins over a category slug, an empty story slug counts as none and leaves the
    // choice to the category, and an escaped slug is looked up as written.
    const Case cases[] = {
        {"pivvora://open?story_slug=the-fox&category_slug=owls", "MODE_STORY", "the-fox"},
        {"pivvora://open?story_slug=&category_slug=owls", "MODE_CATEGORY", "owls"},
        {"pivvora://open?story_slug=fox%2Bcub", "MODE_STORY", "fox%2Bcub"},
    };
    for (const auto& c : cases) {
        openBook();
        link(c.address);
        EXPECT_EQ(target().type, c.mode) << c.address;
        EXPECT_EQ(target().slug, c.slug) << c.address;
        EXPECT_EQ(ViewModes::viewMode(), c.mode) << c.address;
        ASSERT_FALSE(bus.empty());
        // Open modals are closed before the page changes, so this has to be the first event and
        // not just one of them.
        EXPECT_EQ(bus.front(), "CLOSE_ALL_MODALS") << c.address;
        EXPECT_FALSE(DeepLinkController::deepLinkPending()) << c.address;
    }
}

TEST_F(DeepLinks, AnUnknownStoryEndsOnTheHomePageWithTheError) {
    // The escaped spelling of a known slug is another slug.
    for (const char* address : {"x?story_slug=never-heard-of", "x?story_slug=the%2Dfox", "x?category_slug=%6Fwls"}) {
        // Opening the book again clears the previous address's error from bus, so each address has
        // to cause its own.
        openBook();
        link(address);
        EXPECT_EQ(ViewModes::viewMode(), "MODE_HOME") << address;
        // Searched for among the events, as others may come with it. Its data is the id alone,
        // unlike the error for a dialog link, which also carries closeOpen and clearStack.
        EXPECT_NE(std::find(bus.begin(), bus.end(), R"(SHOW_MODAL {"id":"ERROR_DEEP_LINK"})"), bus.end()) << address;
    }
}

TEST_F(DeepLinks, ALinkDuringAPageFlipWaitsForTheAnimationToEnd) {
    openBook();
    // While the animation runs, the link is only stored: the mode stays at home until
    // animate(false) reports the end and moves time on.
    animate(true);
    link("x?story_slug=the-fox");
    EXPECT_TRUE(DeepLinkController::deepLinkPending());
    EXPECT_EQ(ViewModes::viewMode(), "MODE_HOME");
    animate(false);
    EXPECT_EQ(ViewModes::viewMode(), "MODE_STORY");
    EXPECT_FALSE(DeepLinkController::deepLinkPending());
}

TEST_F(DeepLinks, APageLinkDuringStartUpWaitsAndSkipsTheOnboarding) {
    // Sent without openBook(), so the app is still in MODE_INIT and the link has to wait.
    link("x?story_slug=the-fox");
    EXPECT_TRUE(DeepLinkController::deepLinkPending());
    EXPECT_EQ(ViewModes::viewMode(), "MODE_INIT");
    bus.clear();
    // Sent by hand in place of the onboarding, which asks this way whether a link is waiting.
    CoreEventDispatcher::dispatch(AppEvents::PENDING_DEEP_LINK);
    EXPECT_TRUE(bus.empty()) << "the fade-out is sent a moment later";
    app.step(20);
    EXPECT_EQ(bus, (Lines{R"(TRANSITION_TO_INTRO {"fadeTime":1})"}));
    // The book then opens on the linked page.
    ViewManager::setViewMode();
    EXPECT_EQ(ViewModes::viewMode(), "MODE_STORY");
}

TEST_F(DeepLinks, ADialogLinkAlwaysEndsInTheDeepLinkError) {
    // After the book has been built: at once, and nothing waits.
    core::BookView::INITIALIZED = true;
    openBook();
    link("x?modal_id=SETTINGS_ID");
    // The complete list is compared: with the book built there is no separate CLOSE_ALL_MODALS, as
    // the error carries closeOpen itself.
    EXPECT_EQ(bus, (Lines{R"(SHOW_MODAL {"id":"ERROR_DEEP_LINK","closeOpen":true,"clearStack":true})"}));
    EXPECT_FALSE(DeepLinkController::deepLinkPending());

    // During the first start-up: it waits, and the onboarding step answers it.
    core::BookView::INITIALIZED = false;
    ViewManager::setViewMode(ViewManager::MODE_INIT);
    bus.clear();
    link("x?modal_id=SETTINGS_ID");
    EXPECT_TRUE(DeepLinkController::deepLinkPending());
    EXPECT_EQ(bus, (Lines{"CLOSE_ALL_MODALS"}));
    bus.clear();
    CoreEventDispatcher::dispatch(AppEvents::PENDING_DEEP_LINK);
    // No app.step() is needed here: the error is sent during the dispatch and carries showNow,
    // while the fade-out for a page link comes only after time has moved on.
    EXPECT_EQ(bus, (Lines{R"(SHOW_MODAL {"id":"ERROR_DEEP_LINK","closeOpen":true,"clearStack":true,"showNow":true})"}));

    // A later page link replaces the dialog link: the onboarding fades out and
    // the book opens on the page, with no error dialog.
    link("x?story_slug=the-fox");
    bus.clear();
    CoreEventDispatcher::dispatch(AppEvents::PENDING_DEEP_LINK);
    app.step(20);
    EXPECT_EQ(bus, (Lines{R"(TRANSITION_TO_INTRO {"fadeTime":1})"}));
    ViewManager::setViewMode();
    EXPECT_EQ(ViewModes::viewMode(), "MODE_STORY");
}

TEST_F(DeepLinks, MalformedOrEmptyLinksChangeNothingButALogLine) {
    openBook();
    testsupport::LogCapture log;
    // A copy, since target() returns a reference and would otherwise be compared with itself.
    const core::PageInfo before = target();
    for (const char* address : {"pivvora://open", "x?story_slug=caf\xC3", "x?story_slug=a\nb"}) {
        log.clear();
        link(address);
        EXPECT_TRUE(bus.empty()) << address;
        EXPECT_EQ(target(), before) << address;
        EXPECT_FALSE(DeepLinkController::deepLinkPending()) << address;
        EXPECT_TRUE(log.contains("[ DeepLinkController ] ignoring launch link")) << address;
    }
    // An invoke without arguments has no address to parse and must be accepted quietly.
    runtime::InvokeSource::current()->invoke({});
    EXPECT_TRUE(bus.empty()) << "no arguments: nothing";
}

TEST_F(DeepLinks, TheManagersTeardownStopsTheControllerButTheLinkKeepsWaiting) {
    link("x?category_slug=owls");
    ASSERT_TRUE(DeepLinkController::deepLinkPending());
    manager->destroy();
    // Leaves the pointer null, so TearDown doesn't destroy the manager a second time.
    manager.reset();
    EXPECT_FALSE(CoreEventDispatcher::hasEventListener(AppEvents::PENDING_DEEP_LINK));
    EXPECT_EQ(runtime::InvokeSource::current()->listenerCount(runtime::InvokeEvent::INVOKE), 0u);
    // The pending flag is read through the class and not through a controller object, so it can
    // still be asked when the controller is gone.
    EXPECT_TRUE(DeepLinkController::deepLinkPending()) << "a waiting link survives a full reset";
}

TEST(DeepLinkSource, TheCommandLinesLinkReachesTheFirstListenerOnce) {
    // Uses its own application and not the fixture, because the link has to be among the arguments
    // when the application is made.
    runtime::AppOptions options;
    options.args = {"--root", "/tmp/x", "--deeplink", "pivvora://open?story_slug=the-fox"};
    runtime::Application app(options, std::make_unique<runtime::ManualClock>());
    Lines heard;
    auto listener = runtime::Listener::lambda([&](runtime::Event& e) {
        heard.push_back(static_cast<runtime::InvokeEvent&>(e).arguments().at(0));
    });
    auto* source = runtime::InvokeSource::current();
    source->listen(listener);
    EXPECT_TRUE(heard.empty()) << "delivered on the loop, not inside listen()";
    app.step();
    EXPECT_EQ(heard, (Lines{"pivvora://open?story_slug=the-fox"}));
    // The first listener is removed, so a second delivery could come only through the new one and
    // would show up as "again".
    source->unlisten(listener);
    source->listen(runtime::Listener::lambda([&](runtime::Event&) { heard.push_back("again"); }));
    app.step();
    EXPECT_EQ(heard.size(), 1u) << "a launch link is delivered once";

    // Both spellings are accepted, with "=" or as the next argument. Only the first "=" separates,
    // so "x?a=1" keeps its own. The flag without a value counts as no link.
    EXPECT_EQ(runtime::InvokeSource::deeplinkArgument({"--deeplink=x?a=1"}), "x?a=1");
    EXPECT_EQ(runtime::InvokeSource::deeplinkArgument({"--deeplink"}), std::nullopt);
    EXPECT_EQ(runtime::InvokeSource::deeplinkArgument({"--frames", "3"}), std::nullopt);
}

}  // namespace

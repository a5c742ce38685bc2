/*
 * Drives a real screen manager through a stage, a manual clock and fake roles, and checks what it
 * shows, announces and leaves behind. The fixture sets up the dispatcher, the fakes and the
 * artwork; a test then makes a manager and acts on it by static calls, by events on the core or
 * story dispatcher, or by touch input. Results are read from three places: the manager and its
 * view modes, the fakes' records of dialogs, calls and engines, and the `bus` list of announced
 * core events. Much of the state under test is static and outlives a manager, so tests that make
 * several managers destroy the old one and empty the stage first. Delays and fades advance only as
 * a test steps the clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "ViewFakes.h"
#include "core/events/AppEvents.h"
#include "core/events/CoreEventDispatcher.h"
#include "core/events/ModalEvents.h"
#include "core/events/PivvoraServiceEvents.h"
#include "core/settings/AppConfig.h"
#include "core/view/BookView.h"
#include "core/view/InterfaceLibrary.h"
#include "mobile/android/services/AndroidService.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"
#include "core/view/holders/components/BookPages.h"
#include "runtime/core/Application.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/Stage.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"

using core::AppEvents;
using core::CoreEventDispatcher;
using core::ViewManager;
using core::ViewModes;
using Lines = std::vector<std::string>;
using Json = nlohmann::ordered_json;

namespace {

// Turns a thrown std::runtime_error into its text so that tests can compare the exact message. An
// exception of a type not derived from it passes through and fails the test.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

// Fixture whose tests make their own manager through start(), because several must set the screen,
// the fakes or static state before one exists.
class Manager : public ::testing::Test {
protected:
    // The dispatcher comes up before the listeners below are added to it. No manager exists yet
    // when this returns, so `bus` also catches whatever the manager announces while it is being
    // made.
    void SetUp() override {
        CoreEventDispatcher::init();
        viewFakes = std::make_unique<test::ViewFakesScope>();
        fakes = &viewFakes->fakes;
        core::InterfaceLibrary::ensureLoaded(app);
        // These six names are the test's own listeners. The destroy test expects exactly six to
        // remain, so adding or dropping a name here means changing that count too.
        for (const char* name : {AppEvents::VIEW_MODE_CHANGED, AppEvents::APP_ANIMATING_CHANGED, AppEvents::STORY_ACTIVE,
                                 AppEvents::STORY_NOT_ACTIVE, AppEvents::CHECK_ONLINE_STATE, core::ModalEvents::SHOW_MODAL}) {
            CoreEventDispatcher::addEventListener(name, runtime::Listener::lambda([this](runtime::Event& e) {
                // The cast is unchecked, so an event sent under one of these names must be a
                // GenericDataEvent.
                auto& g = static_cast<core::GenericDataEvent&>(e);
                // A line is the event type plus the id or the animating flag if the data holds
                // them, for example "SHOW_MODAL ERROR_DEEP_LINK" or "APP_ANIMATING_CHANGED true".
                std::string line = g.type();
                if (g.data.contains("id")) line += " " + g.data["id"].get<std::string>();
                if (g.data.contains("animating")) line += g.data["animating"].get<bool>() ? " true" : " false";
                bus.push_back(line);
            }));
        }
    }
    // The order matters: the manager goes while the dispatcher and the fake roles it works with
    // still stand, and the dispatcher goes before the fakes.
    void TearDown() override {
        // The engine test ends with its manager already destroyed but still held, so destroy() has
        // to bear a second call on the same manager.
        if (manager) manager->destroy();
        manager.reset();
        CoreEventDispatcher::destroy();
        viewFakes.reset();
        // This flag is static, so a value left set would leak into the next test.
        mobile::AndroidService::keepAwake = false;
    }

    // The stage gets its size before the manager is made, so the first layout already sees the
    // wanted window. A second call replaces `manager` without destroying the old one; callers do
    // that themselves beforehand.
    void start(int width = 1600, int height = 900) {
        app.stage()->setStageSize(width, height);
        manager = ViewManager::create();
        app.stage()->addChild(manager->view);
    }
    // Steps the clock to an absolute time, not by a duration, in steps of at most 10 ms: from 0,
    // until(25) steps 10, 10 and 5. The tiny tolerance stops rounding from causing one more
    // near-zero step. A time already reached does nothing.
    void until(double ms) {
        while (app.clock().nowMs() + 1e-9 < ms) app.step(std::min(10.0, ms - app.clock().nowMs()));
    }
    // Children come in index order, so the first name is the bottom layer.
    Lines layerOrder() const {
        Lines names;
        for (auto& child : manager->doc->children()) names.push_back(child->name());
        return names;
    }

    // Declared first and therefore destroyed last, after the manager and the fakes. The manual
    // clock stands still until app.step moves it, which makes every wait in these tests exact.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::unique_ptr<test::ViewFakesScope> viewFakes;
    // Points into `viewFakes`, which owns it, and is valid until TearDown resets that.
    test::ViewFakes* fakes = nullptr;
    std::shared_ptr<ViewManager> manager;
    Lines bus;
};

}  // namespace

// The expected numbers follow from a design stage of 1600 by 900 units. The scale is the shorter
// side over 900, the visible width is the longer side over the scale, and the left edge is half of
// what 1600 exceeds that width by, negative when the window is wider. xMin and xMax are the
// visible range cut to 0..1600, and the container sits at minus the left edge times the scale.
TEST_F(Manager, TheDesignStageIsScaledToTheHeightAndCentred) {
    struct Case {
        int width, height;
        double scale, visibleWidth, leftEdge, xMin, xMax, containerX;
    };
    // Worked through for 2400x1080: the scale is 1080 / 900 = 1.2, the visible width 2400 / 1.2 =
    // 2000 and the left edge (1600 - 2000) / 2 = -200. The visible range -200..1800 is cut to
    // 0..1600, and the container moves right by 200 * 1.2 = 240 pixels.
    const Case cases[] = {
        {1600, 900, 1, 1600, 0, 0, 1600, 0},           // 16:9
        {1920, 1080, 1.2, 1600, 0, 0, 1600, 0},        // 16:9, larger
        {1440, 900, 1, 1440, 80, 80, 1520, -80},       // 16:10: cut at both sides
        {1200, 900, 1, 1200, 200, 200, 1400, -200},    // 4:3
        {2000, 900, 1, 2000, -200, 0, 1600, 200},      // 20:9: whole, space beside
        {2400, 1080, 1.2, 2000, -200, 0, 1600, 240},   // 20:9, larger
        {900, 1600, 1, 1600, 0, 0, 1600, 0},           // portrait, laid out as landscape
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // From the second case on, the former manager has to release its class state and its view
        // has to leave the stage before another is made.
        if (manager) {
            manager->destroy();
            app.stage()->removeChildren();
        }
        start(c.width, c.height);
        // Device width means the longer side whatever way the window is turned, so 900x1600 must
        // give the same numbers as 1600x900.
        const int longer = std::max(c.width, c.height), shorter = std::min(c.width, c.height);
        EXPECT_EQ(ViewManager::deviceWidth(), longer);
        EXPECT_EQ(ViewManager::deviceHeight(), shorter);
        EXPECT_NEAR(ViewManager::stageScale(), c.scale, 1e-9);
        EXPECT_NEAR(ViewManager::aspectRatio(), double(longer) / shorter, 1e-9);
        EXPECT_NEAR(ViewManager::visibleWidth(), c.visibleWidth, 1e-9);
        EXPECT_NEAR(ViewManager::leftEdge(), c.leftEdge, 1e-9);
        EXPECT_NEAR(ViewManager::xMin(), c.xMin, 1e-9);
        EXPECT_NEAR(ViewManager::xMax(), c.xMax, 1e-9);
        EXPECT_NEAR(manager->view->x(), c.containerX, 1e-9);
        EXPECT_NEAR(manager->view->scaleX(), c.scale, 1e-9);
        EXPECT_NEAR(manager->view->scaleY(), c.scale, 1e-9);
        EXPECT_EQ(app.stage()->quality(), runtime::StageQuality::Medium);
        // The grown-ups button sits whole at the top right of the visible area, a margin inside it.
        ASSERT_NE(manager->btn_preferences, nullptr);
        auto& button = *manager->btn_preferences->view;
        // The bounds are taken in the button's own coordinates and then scaled and moved by hand,
        // because its artwork need not start at its origin. The margin is thus measured to the
        // drawn edge, in design units.
        const auto own = button.getBounds(&button);
        EXPECT_NEAR(button.x() + (own.x + own.width) * button.scaleX(), c.xMax - 14, 1e-6);
        EXPECT_NEAR(button.y() + own.y * button.scaleY(), 14, 1e-6);
    }
}

TEST_F(Manager, AResizeLaysOutAgainAndTheScreenHeightGivesTheFormFactor) {
    // Before a manager has measured the screen there is no form factor, and an unknown one does
    // not count as small.
    EXPECT_EQ(core::AppConfig::formFactor(), "unknown");
    EXPECT_FALSE(core::AppConfig::formFactorIsSmall());
    struct Case {
        int fullHeight;
        double dpi;
        const char* formFactor;
        double buttonScale;
    };
    // 4.24 inches is small, 4.25 large.
    for (const auto& c : {Case{424, 100, "small", 2.5}, Case{425, 100, "large", 1.2}, Case{1200, 160, "large", 1.2}}) {
        // Height over dots per inch gives inches: 424 / 100 = 4.24, 425 / 100 = 4.25 and 1200 /
        // 160 = 7.5. The threshold is physical size, not pixels.
        app.stage()->setScreen(c.fullHeight * 2, c.fullHeight, c.dpi);
        // One manager serves all three cases, so the second and third can pass only if a resize
        // measures the screen again.
        if (!manager) start();
        // The stage already stands at 1600x900, so the size goes away and comes back to give each
        // case a real change.
        app.stage()->setStageSize(1440, 900);
        app.stage()->setStageSize(1600, 900);
        EXPECT_NEAR(ViewManager::SCREEN_HEIGHT, c.fullHeight / c.dpi, 1e-9);
        EXPECT_EQ(core::AppConfig::formFactor(), c.formFactor);
        EXPECT_EQ(manager->btn_preferences->scaleX(), c.buttonScale);
    }
    // (1600 - 1200) / 2 = 200, reached by the running manager without a new start.
    app.stage()->setStageSize(1200, 900);
    EXPECT_NEAR(ViewManager::leftEdge(), 200, 1e-9);
}

TEST_F(Manager, FiveLayersStackBottomToTopAndTheLaunchImageShowsOnTop) {
    start();
    EXPECT_EQ(layerOrder(), (Lines{"backgroundViewContainer", "bookViewContainer", "storyViewContainer",
                                   "topViewContainer", "modalViewContainer"}));
    EXPECT_EQ(ViewManager::getLayer(ViewManager::LAYER_TOP), manager->topViewContainer);
    // Looking up an unknown layer gives null, whereas adding to one or removing from one throws.
    EXPECT_EQ(ViewManager::getLayer("LAYER_NONE"), nullptr);
    // The containers take no input themselves, but a button inside them still does, as the test
    // that holds the grown-ups button shows.
    EXPECT_FALSE(manager->view->mouseEnabled());
    EXPECT_FALSE(manager->bookViewContainer->view->mouseEnabled());
    EXPECT_EQ(manager->topViewContainer->numChildren(), 1) << "the launch image";
    EXPECT_FALSE(manager->btn_preferences->visible());
    EXPECT_TRUE(manager->modalViewContainer->contains(manager->btn_preferences->view));
    EXPECT_EQ(ViewModes::viewMode(), ViewManager::MODE_INIT);
    // The remembered page is home from the start, although the view mode is still the initial one.
    EXPECT_EQ(core::BookPages::pageInfo().type, ViewManager::MODE_HOME);
}

TEST_F(Manager, LayerOperationsAddOnceAndNameUnknownLayers) {
    start();
    auto a = runtime::Sprite::create(), b = runtime::Sprite::create();
    // Without a layer name the call goes to the book layer.
    manager->addChildTo(a);
    // The last argument puts the child at the bottom, so `b` lands at index 0 and pushes `a` to 1.
    manager->addChildTo(b, ViewManager::LAYER_BOOK, true);
    manager->addChildTo(a);  // already there: stays where it is
    auto book = manager->bookViewContainer->doc;
    EXPECT_EQ(book->getChildIndex(b.get()), 0);
    EXPECT_EQ(book->getChildIndex(a.get()), 1);
    EXPECT_TRUE(manager->layerContains(a));
    EXPECT_FALSE(manager->layerContains(a, ViewManager::LAYER_STORY));
    manager->removeChildFrom(a);
    EXPECT_EQ(a->parent(), nullptr);
    // Contents added through the layer calls are plain display children. The layer's holder keeps
    // no record of them, so a lookup from child to holder finds nothing.
    EXPECT_EQ(manager->bookViewContainer->getHolderFromChild(b), nullptr) << "no registry entries for layer contents";

    EXPECT_EQ(errorOf([&] { manager->addChildTo(a, "LAYER_X"); }), "addChildTo called with unkown layer ref: 'LAYER_X'");
    EXPECT_EQ(errorOf([&] { manager->layerContains(a, "LAYER_X"); }), "addChildTo called with unkown layer ref: 'LAYER_X'");
    EXPECT_EQ(errorOf([&] { manager->removeChildFrom(a, "LAYER_X"); }),
              "removeChildFrom called with unkown layer ref: 'LAYER_X'");
    // Nothing to remove from a real layer is no error; from a wrong one it still is.
    EXPECT_NO_THROW(manager->removeChildFrom(runtime::DisplayObjectPtr()));
    // The holder form of the call accepts an empty pointer as well as the display object form
    // above.
    EXPECT_NO_THROW(manager->removeChildFrom(core::HolderPtr(), ViewManager::LAYER_STORY));
    EXPECT_EQ(errorOf([&] { manager->removeChildFrom(runtime::DisplayObjectPtr(), "LAYER_X"); }),
              "removeChildFrom called with unkown layer ref: 'LAYER_X'");
}

// A switch opens a new section if the mode or the slug that belongs to it changes, or if it is a
// reset. The return value, newSection() and the VIEW_MODE_CHANGED event must agree on every step.
TEST_F(Manager, ModeSwitchesReportWhetherTheyOpenANewSection) {
    start();
    struct Step {
        const char* what;
        std::function<bool()> action;
        const char* story;
        const char* category;
        bool opened;
        const char* viewMode;
    };
    // The rows run in order, each starting from the state the one before it left. Playback and the
    // title page of "the-owl" both count as the section already open, so neither announces
    // anything, while the reset reopens the very same slug.
    const Step steps[] = {
        {"opening", ViewManager::setModeOpening, "", "", true, ViewManager::MODE_OPENING},
        {"home", ViewManager::setModeHome, "", "", true, ViewManager::MODE_HOME},
        {"home again", ViewManager::setModeHome, "", "", false, ViewManager::MODE_HOME},
        {"a category", ViewManager::setModeCategory, "", "animals", true, ViewManager::MODE_CATEGORY},
        {"the same category", ViewManager::setModeCategory, "", "animals", false, ViewManager::MODE_CATEGORY},
        {"another category", ViewManager::setModeCategory, "", "songs", true, ViewManager::MODE_CATEGORY},
        {"a story", ViewManager::setModeStory, "the-owl", "songs", true, ViewManager::MODE_STORY},
        {"its playback", ViewManager::setModeStoryPlayback, "the-owl", "songs", false, ViewManager::MODE_STORY},
        {"its title page", ViewManager::setModeStory, "the-owl", "songs", false, ViewManager::MODE_STORY},
        {"the same story, reset", ViewManager::resetModeStory, "the-owl", "songs", true, ViewManager::MODE_STORY},
        {"another story", ViewManager::setModeStory, "the-fox", "songs", true, ViewManager::MODE_STORY},
        {"home", ViewManager::setModeHome, "the-fox", "songs", true, ViewManager::MODE_HOME},
    };
    for (const auto& s : steps) {
        // The slugs are set before the action because the switch takes them from the catalogue
        // role; the mode calls have no arguments.
        fakes->storySlugValue = s.story;
        fakes->categorySlugValue = s.category;
        bus.clear();
        EXPECT_EQ(s.action(), s.opened) << s.what;
        EXPECT_EQ(ViewModes::newSection(), s.opened) << s.what;
        EXPECT_EQ(ViewModes::viewMode(), s.viewMode) << s.what;
        EXPECT_EQ(bus, s.opened ? Lines{"VIEW_MODE_CHANGED"} : Lines{}) << s.what;
    }
    // The last step went from a story to home, so the former mode is a story and the current one
    // lies in the book.
    EXPECT_TRUE(ViewModes::prevModeStory());
    EXPECT_TRUE(ViewModes::inBook());
    // The page info follows switches to pages that have a slug.
    EXPECT_EQ(core::BookPages::pageInfo().type, ViewManager::MODE_HOME);
    // With an empty slug the category mode is still entered, but there is no page to remember, so
    // the page info keeps the home entry.
    fakes->categorySlugValue = "";
    ViewManager::setModeCategory();
    EXPECT_EQ(core::BookPages::pageInfo().type, ViewManager::MODE_HOME) << "a category mode without a slug leaves the page";
    ViewManager::setModeStoryPlayback();
    // Playback counts as story mode too, so code that must tell the title page from playback has
    // to ask for playback.
    EXPECT_TRUE(ViewModes::inModeStoryPlayback());
    EXPECT_TRUE(ViewModes::inModeStory());
    EXPECT_FALSE(ViewModes::inBook(true));
}

TEST_F(Manager, RestoringAPageThatCannotBeShownFallsBackHomeWithADialog) {
    start();
    // The fake uses one map for stories and categories; the value says whether the entry is
    // active. "old-story" has a record but is inactive and "missing" has none, and both end in the
    // same dialog.
    fakes->catalogue = {{"the-owl", true}, {"old-story", false}, {"animals", true}};
    // "abroad" is restricted and has no catalogue record. Its own dialog must still win over the
    // one for a broken link, so the restriction cannot depend on finding the story.
    fakes->restricted = {"abroad"};
    struct Case {
        const char* type;
        const char* slug;
        const char* mode;
        Lines requests;
    };
    const Case cases[] = {
        {ViewManager::MODE_STORY, "the-owl", ViewManager::MODE_STORY, {}},
        {ViewManager::MODE_CATEGORY, "animals", ViewManager::MODE_CATEGORY, {}},
        {ViewManager::MODE_STORY, "old-story", ViewManager::MODE_HOME, {"SHOW_MODAL ERROR_DEEP_LINK"}},
        {ViewManager::MODE_STORY, "missing", ViewManager::MODE_HOME, {"SHOW_MODAL ERROR_DEEP_LINK"}},
        {ViewManager::MODE_STORY, "abroad", ViewManager::MODE_HOME, {"SHOW_MODAL ERROR_STORY_GEO_RESTRICTED_ID"}},
        {"", "", ViewManager::MODE_HOME, {}},
    };
    for (const auto& c : cases) {
        core::PageInfo page(Json{{"type", c.type}, {"slug", c.slug}});
        // Written through the returned reference, this stands in for a page remembered earlier.
        core::BookPages::pageInfo() = page;
        // Each case restores from the opening mode, not from wherever the case before it ended.
        ViewManager::setModeOpening();
        bus.clear();
        ViewManager::setViewMode();
        EXPECT_EQ(ViewModes::viewMode(), c.mode) << c.slug;
        Lines requests;
        // Mode changes land on the bus too, so the dialog requests are picked out before
        // comparing.
        for (auto& line : bus)
            if (line.rfind("SHOW_MODAL", 0) == 0) requests.push_back(line);
        EXPECT_EQ(requests, c.requests) << c.slug;
        // Even after falling back home the remembered page stays as it was, including one that
        // could not be shown.
        EXPECT_EQ(core::BookPages::pageInfo(), page) << "a restore leaves the page info";
    }
}

TEST_F(Manager, TheGrownUpsButtonFollowsTheModeOnlineAndOffline) {
    start();
    auto& button = *manager->btn_preferences;
    ViewManager::setModeOpening();
    EXPECT_FALSE(button.visible()) << "hidden until the book";
    ViewManager::setModeHome();
    EXPECT_TRUE(button.visible());
    ViewManager::setModeStoryPlayback();
    EXPECT_FALSE(button.visible());
    fakes->offlineMode = true;
    ViewManager::setModeHome();
    EXPECT_TRUE(button.visible()) << "a grown-up needs the settings offline too";
    ViewManager::setModeStoryPlayback();
    // A general display update decides the button's visibility again, and must not bring it back
    // during playback.
    CoreEventDispatcher::dispatch(AppEvents::UPDATE_DISPLAY);
    EXPECT_FALSE(button.visible());
}

TEST_F(Manager, TheAnimationRegistryAnnouncesItsChanges) {
    start();
    // Goes through the dispatcher, the way other parts of the app report their animations.
    auto notify = [](bool doIt, const char* id) {
        CoreEventDispatcher::dispatch(AppEvents::NOTIFY_ANIMATING_CHANGED, {{"doIt", doIt}, {"id", id}});
    };
    notify(true, "flip");
    notify(true, "flip");
    // The registry is keyed by id and does not count, so two starts of "flip" need one end. The
    // state changes at once; the idle event comes later.
    EXPECT_TRUE(ViewManager::animating());
    notify(false, "flip");
    EXPECT_FALSE(ViewManager::animating()) << "announced twice, ended once: idle";
    until(50);
    // Idle is announced 0.1 s after the last end. This start comes at 50 ms, inside that wait, so
    // the pending "false" must not be sent, and by 300 ms the bus holds nothing but "true" lines.
    notify(true, "zoom");  // within 0.1 s of the end
    until(300);
    EXPECT_EQ(bus, (Lines{"APP_ANIMATING_CHANGED true", "APP_ANIMATING_CHANGED true"}));
    bus.clear();
    // Ending an id that was not started leaves "zoom" running and announces nothing.
    notify(false, "never-started");
    EXPECT_TRUE(ViewManager::animating());
    notify(false, "zoom");
    // "zoom" ended at 300 ms, so its idle event is due at 400: still absent at 390 and there at
    // 410.
    until(390);
    EXPECT_TRUE(bus.empty());
    until(410);
    EXPECT_EQ(bus, (Lines{"APP_ANIMATING_CHANGED false"}));
    // Being idle is not enough for an interruption; the app must also be in the book, which the
    // home mode below provides.
    EXPECT_TRUE(manager->appInteruptable() == false) << "not in the book yet";
    ViewManager::setModeHome();
    EXPECT_TRUE(manager->appInteruptable());
}

TEST_F(Manager, AParkedDialogShowsASecondAfterTheBookOpensUnlessOffline) {
    start();
    CoreEventDispatcher::dispatch(core::ModalEvents::SHOW_MODAL, {{"id", "FIRST_ID"}});
    // There is one parking place, so this request replaces the first one, which is then not shown
    // at all.
    CoreEventDispatcher::dispatch(core::ModalEvents::SHOW_MODAL, {{"id", "SECOND_ID"}});
    EXPECT_TRUE(fakes->shown.empty());
    ASSERT_TRUE(manager->pendingModal());
    EXPECT_EQ((*manager->pendingModal())["id"], "SECOND_ID");

    // Opening at a time other than zero shows that the second is counted from the opening and not
    // from the start of the clock.
    until(100);
    const double opened = app.clock().nowMs();
    manager->renderOpenBook();
    EXPECT_EQ(ViewModes::viewMode(), ViewManager::MODE_HOME);
    EXPECT_TRUE(core::BookView::getInstance().view->visible());
    // The steps are 10 ms, so 990 and 1010 close in on the one-second delay from both sides.
    until(opened + 990);
    EXPECT_TRUE(fakes->shown.empty());
    until(opened + 1010);
    EXPECT_EQ(fakes->shown, (Lines{"SECOND_ID"})) << "only the later request, a second after the opening";
    EXPECT_FALSE(manager->pendingModal());
}

TEST_F(Manager, OfflineAtTheOpeningTheParkedDialogWaitsForTheNextOne) {
    start();
    CoreEventDispatcher::dispatch(core::ModalEvents::SHOW_MODAL, {{"id", "WELCOME_ID"}});
    fakes->offlineMode = true;
    manager->renderOpenBook();
    // Three seconds is well past the usual one-second delay, so the request is being held back and
    // is not merely late.
    until(3000);
    EXPECT_TRUE(fakes->shown.empty());
    EXPECT_TRUE(manager->pendingModal());
    // Once the book is open a request goes straight to the dialog controller, even offline and
    // without showNow. The parked welcome is dropped without having been shown.
    CoreEventDispatcher::dispatch(core::ModalEvents::SHOW_MODAL, {{"id", "NEED_CONNECTION_ID"}});
    EXPECT_EQ(fakes->shown, (Lines{"NEED_CONNECTION_ID"}));
    EXPECT_FALSE(manager->pendingModal()) << "the shown request drops the parked one";
}

TEST_F(Manager, AShowNowRequestIsShownAtOnceAndEndsAStory) {
    start();
    // showNow skips the parking that applies before the book opens and leaves the view mode alone.
    CoreEventDispatcher::dispatch(core::ModalEvents::SHOW_MODAL, {{"id", "ERROR_MISC_ID"}, {"showNow", true}});
    EXPECT_EQ(fakes->shown, (Lines{"ERROR_MISC_ID"}));
    EXPECT_EQ(ViewModes::viewMode(), ViewManager::MODE_INIT);
    // The controller is made on demand through the class lookup and joins the modal layer, which
    // lies above the other four.
    EXPECT_TRUE(manager->modalViewContainer->contains(ViewManager::modalController()->view));

    ViewManager::setModeHome();
    ViewManager::setModeStoryPlayback();
    auto engine = manager->getStoryController();
    // Set by hand so that its return to false proves the engine was reset, not just taken off the
    // stage.
    mobile::AndroidService::keepAwake = true;
    // During playback the same request also leaves the story: the mode goes home and the engine is
    // released before the checks below.
    CoreEventDispatcher::dispatch(core::ModalEvents::SHOW_MODAL, {{"id", "NETWORK_ERROR_ID"}, {"showNow", true}});
    EXPECT_EQ(ViewModes::viewMode(), ViewManager::MODE_HOME);
    EXPECT_EQ(engine->parent(), nullptr) << "the engine was given back";
    EXPECT_FALSE(mobile::AndroidService::keepAwake) << "the reset engine lets the device sleep";
    EXPECT_EQ(fakes->shown.back(), "NETWORK_ERROR_ID");
}

TEST_F(Manager, TheSettingsOpenOnlineAndOffline) {
    start();
    ViewManager::setModeHome();
    // With the network down, the settings must open without asking for a connection. The "
    // clearStack" suffix comes from the fake controller and shows that the request replaces any
    // dialogs already stacked.
    fakes->networkOnline = false;
    CoreEventDispatcher::dispatch(AppEvents::PREFS_BUTTON_CLICK);
    EXPECT_EQ(fakes->shown, (Lines{"PREFERENCES_ID clearStack"}));
    fakes->networkOnline = true;
    CoreEventDispatcher::dispatch(AppEvents::PREFS_BUTTON_CLICK);
    EXPECT_EQ(fakes->shown, (Lines{"PREFERENCES_ID clearStack", "PREFERENCES_ID clearStack"}));
    EXPECT_EQ(fakes->calls.back(), "referrer PREFS_BUTTON_CLICK");
}

// A grown-up's finger held on the button, routed by the stage as on a device.
TEST_F(Manager, HoldingTheGrownUpsButtonOnTheStageOpensTheSettings) {
    start();
    ViewManager::setModeHome();
    auto& button = *manager->btn_preferences;
    ASSERT_TRUE(button.visible());
    auto hit = button.doc->getChildByName("hitAreaMC");
    ASSERT_TRUE(hit);
    // Bounds are taken relative to the stage because pointer input is given in stage coordinates.
    const auto box = hit->getBounds(app.stage().get());
    const double x = box.x + box.width / 2, y = box.y + box.height / 2;
    app.stage()->handleInput(runtime::input::PointerDown{0, x, y});
    // until() takes an absolute time, so the hold of 1.7 s is added to the current one. The
    // release must use the same pointer id as the press.
    until(app.clock().nowMs() + 1700);
    app.stage()->handleInput(runtime::input::PointerUp{0, x, y});
    EXPECT_EQ(fakes->shown, (Lines{"PREFERENCES_ID clearStack"}));
}

TEST_F(Manager, AStoryPageOrADialogHidesTheOtherLayers) {
    start();
    // Lists the visible layers from bottom to top, so the expected names below are in stacking
    // order.
    auto visible = [&] {
        Lines names;
        for (auto& child : manager->doc->children())
            if (child->visible()) names.push_back(child->name());
        return names;
    };
    // Story events travel on a dispatcher of their own, separate from the core one that `bus`
    // listens to.
    auto& storyBus = story::CentralEventDispatcher::getInstance();
    runtime::Event render(story::StoryEvent::STORY_RENDER);
    storyBus.dispatchEvent(render);
    // Rendering a story page hides the other four layers and raises the stage quality from the
    // medium set at the start.
    EXPECT_EQ(visible(), (Lines{"storyViewContainer"}));
    EXPECT_TRUE(bus.empty()) << "not in the book: no STORY_ACTIVE";
    EXPECT_EQ(app.stage()->quality(), runtime::StageQuality::High);

    // Closing the last dialog brings all five layers back. STORY_NOT_ACTIVE is sent even outside
    // the book, unlike STORY_ACTIVE above.
    CoreEventDispatcher::dispatch(AppEvents::MODAL_CLOSED_ALL);
    EXPECT_EQ(visible().size(), 5u);
    EXPECT_EQ(bus, (Lines{"STORY_NOT_ACTIVE"}));

    ViewManager::setModeHome();
    bus.clear();
    storyBus.dispatchEvent(render);
    EXPECT_EQ(bus, (Lines{"STORY_ACTIVE"}));
    bus.clear();
    // With no `show` value the request hides. showModals spares the dialog layer, and this path
    // announces no story event.
    CoreEventDispatcher::dispatch(AppEvents::HIDE_SHOW_MAIN, {{"showModals", true}});
    EXPECT_EQ(visible(), (Lines{"storyViewContainer", "modalViewContainer"}));
    EXPECT_TRUE(bus.empty());
    CoreEventDispatcher::dispatch(AppEvents::HIDE_SHOW_MAIN, {{"show", true}});
    EXPECT_EQ(visible().size(), 5u);
    EXPECT_TRUE(ViewManager::mainShowing());
}

TEST_F(Manager, ShowingTheCurrentCategoryWantsSavedStoriesOrANetwork) {
    start();
    ViewManager::setModeHome();
    bus.clear();
    fakes->categorySlugValue = "animals";
    CoreEventDispatcher::dispatch(core::PivvoraServiceEvents::STORIES_LOADED);
    // The online check is requested before the mode changes, so it must be the first line on the
    // bus.
    EXPECT_EQ(bus.front(), "CHECK_ONLINE_STATE");
    EXPECT_EQ(ViewModes::viewMode(), ViewManager::MODE_CATEGORY);

    fakes->offlineMode = true;
    fakes->storySlugValue = "the-owl";
    ViewManager::setModeStory();
    // Offline and without saved stories, the category cannot be shown: coming from a story this
    // leads home with a dialog.
    CoreEventDispatcher::dispatch(core::PivvoraServiceEvents::STORIES_LOADED);
    EXPECT_EQ(ViewModes::viewMode(), ViewManager::MODE_HOME);
    EXPECT_EQ(fakes->shown, (Lines{"NEED_CONNECTION_ID"}));
    CoreEventDispatcher::dispatch(core::PivvoraServiceEvents::STORIES_LOADED);
    EXPECT_EQ(ViewModes::viewMode(), ViewManager::MODE_HOME) << "from home: ignored";
    // Saved stories lift the need for a network, so the same event now opens the category, even
    // from home and offline.
    fakes->savedStories = true;
    CoreEventDispatcher::dispatch(core::PivvoraServiceEvents::STORIES_LOADED);
    EXPECT_EQ(ViewModes::viewMode(), ViewManager::MODE_CATEGORY);
}

// The engine is static and outlives its manager: one is made on first use, hidden and reset on
// release, and handed to the next manager. Sleep requests reach the device service only through a
// living manager.
TEST_F(Manager, TheStoryEngineIsMadeOnceAndClippedOnWideScreens) {
    struct Case {
        int width;
        int engineWidth;
        bool clipped;
    };
    // Each screen makes its own engine: the class state of a case goes when
    // the next begins; the last one's is given back below.
    std::optional<testsupport::AttachedSince> thisCase;
    // At 2000 units the window is wider than the design stage, so the engine gets 1600 and a clip
    // that hides what lies beyond. At 1440 it gets just the visible width and needs no clip.
    for (const auto& c : {Case{2000, 1600, true}, Case{1440, 1440, false}}) {
        thisCase.emplace();
        // Emptied for each case, so the count of one below speaks of this screen alone.
        fakes->madeEngines.clear();
        if (manager) {
            manager->destroy();
            app.stage()->removeChildren();
        }
        start(c.width, 900);
        auto engine = manager->getStoryController();
        ASSERT_EQ(fakes->madeEngines.size(), 1u);
        EXPECT_EQ(fakes->madeEngines[0].deviceWidth, c.engineWidth);
        EXPECT_EQ(fakes->madeEngines[0].deviceHeight, 900);
        EXPECT_EQ(fakes->madeEngines[0].platform, "android");
        EXPECT_EQ(fakes->madeEngines[0].formFactor, core::AppConfig::formFactor());
        EXPECT_EQ(engine->scrollRect().has_value(), c.clipped);
        EXPECT_TRUE(manager->storyViewContainer->visible());
        EXPECT_EQ(manager->getStoryController(), engine);
        EXPECT_EQ(fakes->madeEngines.size(), 1u);
    }

    // Given back: hidden, reset, the layer emptied; the next manager reuses it.
    auto engine = ViewManager::storyController();
    manager->storyViewContainer->addChild(runtime::Sprite::create());  // an end page beneath
    mobile::AndroidService::keepAwake = true;
    manager->releaseStoryController();
    EXPECT_FALSE(manager->storyViewContainer->visible());
    EXPECT_EQ(manager->storyViewContainer->numChildren(), 0);
    EXPECT_FALSE(mobile::AndroidService::keepAwake) << "the reset engine lets the device sleep";

    manager->destroy();
    app.stage()->removeChildren();
    start();
    // The new manager finds the engine the destroyed one gave back, and the count below confirms
    // that no second one was made.
    EXPECT_EQ(manager->getStoryController(), engine);
    EXPECT_EQ(fakes->madeEngines.size(), 1u);
    runtime::Event awake(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE);
    story::CentralEventDispatcher::getInstance().dispatchEvent(awake);
    EXPECT_TRUE(mobile::AndroidService::keepAwake) << "relayed by the new manager";
    runtime::Event normal(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_NORMAL);
    story::CentralEventDispatcher::getInstance().dispatchEvent(normal);
    EXPECT_FALSE(mobile::AndroidService::keepAwake);
    manager->destroy();
    story::CentralEventDispatcher::getInstance().dispatchEvent(awake);
    EXPECT_FALSE(mobile::AndroidService::keepAwake) << "a destroyed manager relays nothing";
}

TEST_F(Manager, TheLaunchImageFadesOnceTheWelcomeIsReady) {
    start();
    auto top = manager->topViewContainer;
    CoreEventDispatcher::dispatch(AppEvents::WELCOME_READY);
    // fadeTime() is in seconds and the clock in milliseconds. Halfway through, the alpha must lie
    // strictly between 0 and 1.
    until(ViewManager::fadeTime() * 1000 / 2);
    EXPECT_LT(top->alpha(), 1);
    EXPECT_GT(top->alpha(), 0);
    until(ViewManager::fadeTime() * 1000 + 50);
    EXPECT_EQ(top->numChildren(), 0);
    EXPECT_FALSE(top->visible());
    // A repeated ready event must not bring the emptied layer back.
    CoreEventDispatcher::dispatch(AppEvents::WELCOME_READY);
    EXPECT_FALSE(top->visible());
}

TEST_F(Manager, DestroyDropsTheListenersTheLayersAndTheDialogController) {
    start();
    // Makes the dialog controller up front, without a request to show anything.
    manager->initModals();
    // Keeps the controller alive past destroy(), so that its cleared view can be checked after the
    // manager has let go of it.
    auto dialogs = ViewManager::modalController();
    ASSERT_NE(dialogs, nullptr);
    manager->destroy();
    EXPECT_EQ(ViewManager::modalController(), nullptr);
    EXPECT_EQ(dialogs->view, nullptr) << "destroyed";
    EXPECT_EQ(CoreEventDispatcher::listenerCount(), 6u) << "only the test's own listeners";
    // The mode becomes empty, not the initial mode: destroying clears the static state, and making
    // a manager sets it up again.
    EXPECT_EQ(ViewModes::viewMode(), "");
    EXPECT_TRUE(ViewModes::newSection());
    EXPECT_EQ(ViewManager::getLayer(ViewManager::LAYER_BOOK), nullptr);
    manager.reset();
}

// A capture takes its size from the object's bounds and is blended onto opaque black, so
// see-through artwork turns darker instead of staying see-through.
TEST_F(Manager, ACaptureIsOpaqueAndBlackWhereNothingIsDrawn) {
    start();
    auto art = runtime::Sprite::create();
    art->graphics().beginFill(0xFF0000, 0.5);
    art->graphics().drawRect(0, 0, 10, 4);
    art->graphics().endFill();
    auto bitmap = ViewManager::captureDisplayObject(art.get());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width(), 10);
    EXPECT_EQ(bitmap->height(), 4);
    EXPECT_FALSE(bitmap->transparent());
    // The pixel is packed as alpha, red, green, blue from the top byte down. Red at half strength
    // over black gives 0.5 * 255 = 127.5, hence about 128 with a tolerance of 2 for rounding.
    const auto pixel = bitmap->getPixel32(5, 2);
    EXPECT_EQ(pixel >> 24, 0xFFu);
    EXPECT_NEAR(double((pixel >> 16) & 0xFF), 128, 2) << "half red over black";
    EXPECT_EQ(pixel & 0xFFFF, 0u);

    // Without an argument the whole stage is captured.
    auto whole = ViewManager::captureDisplayObject();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->width(), 1600);
    EXPECT_EQ(whole->height(), 900);
}

// All comparisons are in design units. At 1024x768 the stage scale is 768 / 900, about 0.853, so
// 1200 units are visible and the book has to shrink; at 1440x900 there are 1440, enough for it at
// full size.
TEST_F(Manager, TheOpenBookItsTurnArrowsAndTheGrownUpsButtonFitEveryWindow) {
    struct Case {
        int width, height;
        bool shrinks;
    };
    const Case cases[] = {
        {1920, 1080, false},  // 16:9: as drawn
        {2400, 1080, false},  // 20:9
        {1440, 900, false},   // 16:10: room enough
        {1024, 768, true},    // 4:3: the arrows would be cut
        {1000, 800, true},    // 5:4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        if (manager) {
            manager->destroy();
            app.stage()->removeChildren();
        }
        // Each screen fits its own book.
        testsupport::AttachedSince thisCase;
        start(c.width, c.height);
        // Places the book and works out its scale, both of which the checks below read.
        manager->prepBook();
        auto& book = core::BookView::getInstance();
        ASSERT_TRUE(book.view && book.view->parent());
        EXPECT_EQ(ViewManager::bookScale() < 1, c.shrinks);
        EXPECT_DOUBLE_EQ(book.view->scaleX(), ViewManager::bookScale());
        // In design units: the frame's own box, scaled about the stage's centre.
        const auto onStage = [&](const core::book_layout::Box& b) {
            // The layout boxes are unscaled, so the book's scale has to be applied about the same
            // centre the view uses before they can be compared with the screen edges.
            return core::book_layout::scaledAboutCentre(b, ViewManager::bookScale());
        };
        const auto reach = onStage(book.restingFootprint());
        EXPECT_GE(reach.x, ViewManager::xMin()) << "the previous-page arrow is cut";
        EXPECT_LE(reach.right(), ViewManager::xMax()) << "the next-page arrow is cut";
        // Guards the two checks above: were the footprint just the boards, they could pass with
        // the arrows cut off.
        EXPECT_GT(reach.width, onStage(book.boardsBox()).width) << "the arrows stand beyond the boards";

        const auto boards = onStage(book.boardsBox());
        auto& button = *manager->btn_preferences->view;
        auto* clip = dynamic_cast<runtime::DisplayObjectContainer*>(&button);
        // The touch area is measured rather than the artwork, first in the button's own
        // coordinates and then turned into design units by its scale and position.
        const auto area = clip->getChildByName("hitAreaMC")->getBounds(&button);
        const double left = button.x() + area.x * button.scaleX(), bottom = button.y() + (area.y + area.height) * button.scaleY();
        // The two boxes are apart if the button lies wholly right of the boards or wholly above
        // them; y grows downwards, so above means a bottom no greater than the boards' top.
        EXPECT_TRUE(left >= boards.right() || bottom <= boards.y) << "the grown-ups' button covers the book's corner";
        EXPECT_LE(button.x() + (area.x + area.width) * button.scaleX(), ViewManager::xMax());
    }
}

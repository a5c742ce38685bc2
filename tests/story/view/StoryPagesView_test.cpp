/*
 * Runs the pages view together with the real controller, event bus and archive loader, while the
 * test plays the part of the downloads and of the page library. A typical test opens a story,
 * marks pages as downloaded, posts a GO_TO and calls finishGoToPage, then lets the manual clock
 * run until the slide is over. What the view asks of the rest of the program is read from the
 * events recorded in heard. Page ids are texts counted from 1, whereas page indexes and downloads
 * count from 0.
 */
#include "story/view/StoryPagesView.h"

#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/display/Stage.h"
#include "runtime/events/Listener.h"
#include "runtime/events/MouseEvent.h"
#include "runtime/sound/SoundMixer.h"
#include "support/TempFolder.h"
#include "story/StoryTestSupport.h"
#include "story/controller/StoryController.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/NavigationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/loading/ArchiveLoader.h"
#include "story/model/PveConfig.h"
#include "story/model/StoryModel.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/sound/SoundController.h"
#include "story/utils/AnimationPlayer.h"
#include "story/utils/AudioPlayer.h"
#include "story/utils/DurationUtil.h"
#include "story/utils/SystemSleepUtils.h"
#include "story/view/NarrationView.h"
#include "story/view/PageView.h"

using namespace story;
using Json = nlohmann::ordered_json;

namespace {

// A pages view over the real story controller, with a story of `pages`
// pages whose downloads the test marks as done one by one.
class StoryPagesViewTest : public storytest::StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // The folders are redirected to the temporary one before the controller is created.
        storytest::useDeviceFoldersUnder(tmp.path());
        controller = StoryController::create({1600, 900, "large"});
        for (const char* type : {StoryEvent::DISPLAY_END_SCREEN, StoryEvent::LOAD_SAVED_ASSETS, StoryEvent::PLAY_NARRATION,
                                 StoryEvent::PAUSE_NARRATION, StoryEvent::RETURN_TO_TITLE_SCREEN}) {
            // Registered with this fixture as owner, which lets TearDown drop all five listeners
            // in one call.
            bus().addEventListener(type, runtime::Listener::function(this, type, [this](runtime::Event& e) {
                heard.push_back(e.type());
            }));
        }
    }
    void TearDown() override {
        // Tests that loop over cases have already destroyed and reset their last view, so there
        // may be none left. Where there is one, the controller lets go of it before it is
        // destroyed.
        if (pages) {
            controller->setPagesView(nullptr);
            pages->destroy();
        }
        pages.reset();
        bus().removeEventListenersOf(this);
        controller.reset();
        StoryTest::TearDown();
    }
    static CentralEventDispatcher& bus() { return CentralEventDispatcher::getInstance(); }

    // Pages "1".."n"; `extra` is merged into each page.
    void open(int count, const std::string& mode = "1", Json extra = Json::object(), Json story = Json::object()) {
        Json book = Json::array();
        for (int i = 1; i <= count; ++i) {
            Json page{{"id", std::to_string(i)}, {"assets", "page" + std::to_string(i) + ".clip"},
                      {"narration", {{"sentence", "Page " + std::to_string(i) + " words."}, {"times", "0,300,600"}}}};
            for (const auto& [k, v] : extra.items()) page[k] = v;
            book.push_back(page);
        }
        Json description{{"status", "ok"}, {"name", "owl"}, {"book", book}};
        for (const auto& [k, v] : story.items()) description[k] = v;
        // The model and the configuration are singletons that must hold the new story and mode
        // before the view is constructed.
        StoryModel::getInstance().init(Json{{"response", description}});
        PveConfig::getInstance().setStoryType("interactive-story");
        PveConfig::getInstance().setStoryMode(mode);
        controller->archiveLoader().prepareToLoad(false);
        pages = std::make_shared<StoryPagesView>(*controller);
        controller->setPagesView(pages);
        pages->init(false);
        app.stage()->addChild(pages);
    }
    // Marks the page in the archive loader and does nothing more. A view that is already waiting
    // for the page needs the controller's finishedLoadingUncompressedPageFromApp as well.
    void downloaded(int index) { controller->archiveLoader().addPage(index); }
    // GO_TO as the controller posts it, then the page library's arrival.
    void show(const std::string& id) {
        bus().dispatch<NavigationEvent>(NavigationEvent::GO_TO, Json(id));
        pages->finishGoToPage(true);
        settle();
    }
    // Advances in 50 ms steps, so that timers started by earlier ones also get their turn; the
    // default 2.5 s makes 50 steps. step(0) adds no time of its own, as the clock has already been
    // moved.
    void settle(double seconds = 2.5) {
        for (double t = 0; t < seconds * 1000; t += 50) {
            static_cast<runtime::ManualClock&>(app.clock()).advance(50);
            app.step(0);
        }
    }
    int count(const std::string& type) const { return static_cast<int>(std::count(heard.begin(), heard.end(), type)); }
    // Sends the down event alone, since the view's buttons and hit area act on the press without
    // waiting for a release.
    void press(runtime::DisplayObject& target) {
        runtime::MouseEvent down(runtime::MouseEvent::MOUSE_DOWN, true);
        target.dispatchEvent(down);
    }

    // settle() casts this clock to ManualClock without a check, so it must stay one. Being the
    // first member, the application also outlives the view and the controller.
    runtime::Application app{runtime::AppOptions{}, std::make_unique<runtime::ManualClock>()};
    testsupport::TempFolder tmp{"pivvora-pages"};
    std::shared_ptr<StoryController> controller;
    std::shared_ptr<StoryPagesView> pages;
    std::vector<std::string> heard;
};

TEST_F(StoryPagesViewTest, GoingToTheEndOrAnUnknownPageAsksForTheEndScreen) {
    // The end is recognised in either case of letters; "99" names no page of the story, and "hide"
    // is treated the same way.
    for (const std::string id : {"end", "END", "99", "hide"}) {
        SCOPED_TRACE(id);
        heard.clear();
        open(2);
        downloaded(0);
        downloaded(1);
        show("1");
        ASSERT_TRUE(pages->getCurrentPage());
        pages->goTo(id);
        EXPECT_EQ(count(StoryEvent::DISPLAY_END_SCREEN), 1);
        // One past the last index of a two-page story.
        EXPECT_EQ(pages->nextPageIndex(), 2);
        // The steps of TearDown, plus taking the view off the stage, because the application lives
        // on into the next case.
        controller->setPagesView(nullptr);
        pages->destroy();
        app.stage()->removeChild(pages.get());
        pages.reset();
    }
}

TEST_F(StoryPagesViewTest, TheFirstPageShowsAtOnceAndLaterPagesSlideIn) {
    open(3);
    downloaded(0);
    downloaded(1);
    bus().dispatch<NavigationEvent>(NavigationEvent::GO_TO, Json("1"));
    // The assets are requested when the move starts; the transition then stays active until
    // finishGoToPage reports the page as arrived.
    EXPECT_EQ(count(StoryEvent::LOAD_SAVED_ASSETS), 1);
    EXPECT_TRUE(pages->getTransitionActive());
    pages->finishGoToPage(true);
    EXPECT_FALSE(pages->getTransitionActive());
    EXPECT_EQ(pages->currentPageIndex(), 0);
    EXPECT_TRUE(pages->narrationBox()->parent());

    pages->nextButton()->setVisible(true);
    press(*pages->nextButton());
    EXPECT_TRUE(pages->getTransitionActive());
    EXPECT_EQ(count(StoryEvent::LOAD_SAVED_ASSETS), 2);
    pages->finishGoToPage(true);
    // Still sliding: the live page is not shown before the slide has ended.
    settle(1.0);
    EXPECT_TRUE(pages->getTransitionActive());
    // The index changes at the end of the slide, so until then the old page still counts as the
    // current one.
    EXPECT_EQ(pages->currentPageIndex(), 0);
    // Together with the 1.0 s above this makes 2.5 s, by which time the slide is over.
    settle(1.5);
    EXPECT_FALSE(pages->getTransitionActive());
    EXPECT_EQ(pages->currentPageIndex(), 1);
    EXPECT_EQ(pages->getCurrentPage()->getModel()->id(), "2");
}

TEST_F(StoryPagesViewTest, PageTurnsWaitForTheNextPagesDownload) {
    open(3);
    downloaded(0);
    show("1");
    // Page 2 is not here: next stays on screen but inactive.
    EXPECT_FALSE(pages->nextActive());
    // Ignored, as the next page has not arrived: neither the index nor the transition changes.
    bus().dispatch<NavigationEvent>(NavigationEvent::NEXT);
    EXPECT_EQ(pages->currentPageIndex(), 0);
    EXPECT_FALSE(pages->getTransitionActive());
    // A press on the inactive next shows the spinner and leaves the move to the controller.
    pages->nextButton()->setVisible(true);
    press(*pages->nextButton());
    EXPECT_TRUE(controller->wantsToAdvance());
    EXPECT_TRUE(pages->nextButtonSpinner()->visible());
    EXPECT_FALSE(pages->nextButton()->visible());
    // The download arrives: next comes back, and the story moves on by itself.
    downloaded(1);
    controller->finishedLoadingUncompressedPageFromApp(1);
    EXPECT_TRUE(pages->nextActive());
    EXPECT_FALSE(pages->nextButtonSpinner()->visible());
    // No new press was needed: the earlier one left the controller wanting to advance.
    EXPECT_TRUE(pages->getTransitionActive());
    pages->finishGoToPage(true);
    settle();
    EXPECT_EQ(pages->currentPageIndex(), 1);
    // A GO_TO to a page not yet here is remembered as a number; a move clears it.
    bus().dispatch<NavigationEvent>(NavigationEvent::GO_TO, Json("3"));
    // The number is the page id, 3, and not its index, 2; -1 means that no page is being waited
    // for.
    EXPECT_EQ(pages->getAutoAdvancePage(), 3);
    EXPECT_FALSE(pages->getTransitionActive());
    pages->goTo("1");
    EXPECT_EQ(pages->getAutoAdvancePage(), -1);
}

TEST_F(StoryPagesViewTest, ReadToMeOnItsLastPageGoesToTheEnd) {
    // The story ends at page 2 for read-to-me although page 3 exists and is downloaded, so NEXT
    // cannot be stopped by a missing download here.
    open(3, "0", Json::object(), Json{{"readToMeLastPage", "2"}});
    for (int i : {0, 1, 2}) downloaded(i);
    bus().dispatch<NavigationEvent>(NavigationEvent::GO_TO, Json("2"));
    pages->finishGoToPage(true);
    // Inside the page's intro pause, before the page moves on by itself.
    settle(0.5);
    ASSERT_EQ(count(StoryEvent::DISPLAY_END_SCREEN), 0);
    bus().dispatch<NavigationEvent>(NavigationEvent::NEXT);
    EXPECT_EQ(count(StoryEvent::DISPLAY_END_SCREEN), 1);
}

// The overlay's buttons by page settings and download state.
TEST_F(StoryPagesViewTest, NavButtonsFollowThePageAndTheDownloads) {
    struct Case {
        const char* name;
        std::string pageBack, pageForward;
        int pageIndex;
        bool nextLoaded;
        bool previousShown, nextShown, nextActive;
    };
    // An empty pageBack or pageForward means that the page does not have the key. On the first
    // page previous stays hidden unless pageBack names a page, and "hide" removes a button that
    // would otherwise show. A missing download leaves next visible but inactive, whereas a hidden
    // next is inactive too.
    const std::vector<Case> cases = {
        {"first page", "", "", 0, true, false, true, true},
        {"first page with a way back", "2", "", 0, true, true, true, true},
        {"a later page", "", "", 1, true, true, true, true},
        {"previous hidden", "hide", "", 1, true, false, true, true},
        {"next hidden", "", "hide", 1, true, true, false, false},
        {"next page downloading", "", "", 0, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json extra = Json::object();
        if (!c.pageBack.empty()) extra["pageBack"] = c.pageBack;
        if (!c.pageForward.empty()) extra["pageForward"] = c.pageForward;
        open(3, "1", extra);
        // Everything up to the shown page is marked as downloaded, so nextLoaded alone decides
        // whether the page after it is there.
        for (int i = 0; i <= c.pageIndex; ++i) downloaded(i);
        if (c.nextLoaded) downloaded(c.pageIndex + 1);
        show(std::to_string(c.pageIndex + 1));
        ASSERT_EQ(pages->currentPageIndex(), c.pageIndex);
        EXPECT_EQ(pages->previousButton()->visible(), c.previousShown);
        EXPECT_EQ(pages->nextButton()->visible(), c.nextShown);
        EXPECT_EQ(pages->nextActive(), c.nextActive);
        EXPECT_TRUE(pages->closeButton()->visible());
        controller->setPagesView(nullptr);
        pages->destroy();
        app.stage()->removeChild(pages.get());
        pages.reset();
    }
}

TEST_F(StoryPagesViewTest, SmallScreensGetLargerButtonsFurtherIn) {
    // Replaces the "large" device from SetUp, and has to come before open(), which builds the
    // buttons from these dimensions.
    AppDimensions::getInstance().setDevice(1600, 900, "small");
    open(2);
    const auto& next = *pages->nextButton();
    EXPECT_DOUBLE_EQ(next.scaleX(), 1.5);
    const double right = AppDimensions::getInstance().getRightSide();
    // The size is divided by the 1.5 scale, and the offsets + 3 - 45 move the button 42 units
    // further in from the edge.
    EXPECT_DOUBLE_EQ(next.x(), right - next.width() / 1.5 + 3 - 45);
    EXPECT_DOUBLE_EQ(pages->previousButton()->y(), 900 - pages->previousButton()->height() / 1.5 + 3 - 45);
}

// Read-to-me: a tap shows the controls for 5 s; pause keeps them; play
// starts the 5 s again; play and pause post their narration events.
TEST_F(StoryPagesViewTest, TheControlsHideFiveSecondsAfterATapUnlessPaused) {
    // No page yet: a page without a narration of its own would move on by itself.
    open(2, "0");
    EXPECT_FALSE(pages->controlsAreVisible());
    press(*pages->hitArea());
    EXPECT_TRUE(pages->controlsAreVisible());
    // Just short of the five seconds; the 0.2 s that follow bring the total to 5.1 s and past the
    // limit.
    settle(4.9);
    EXPECT_TRUE(pages->controlsAreVisible());
    settle(0.2);
    EXPECT_FALSE(pages->controlsAreVisible());

    press(*pages->hitArea());
    pages->onPause();
    EXPECT_EQ(count(StoryEvent::PAUSE_NARRATION), 1);
    EXPECT_TRUE(pages->isPaused());
    // Longer than the five seconds, so a countdown still running during the pause would have
    // hidden the controls.
    settle(6);
    EXPECT_TRUE(pages->controlsAreVisible());
    pages->onPlay();
    EXPECT_EQ(count(StoryEvent::PLAY_NARRATION), 1);
    EXPECT_FALSE(pages->isPaused());
    // The count starts afresh at onPlay: the time spent before and during the pause does not
    // shorten it.
    settle(4.9);
    EXPECT_TRUE(pages->controlsAreVisible());
    settle(0.2);
    EXPECT_FALSE(pages->controlsAreVisible());
    // A second tap while shown hides them at once.
    press(*pages->hitArea());
    press(*pages->hitArea());
    EXPECT_FALSE(pages->controlsAreVisible());
}

TEST_F(StoryPagesViewTest, CloseReturnsToTheTitlePage) {
    open(2);
    downloaded(0);
    show("1");
    press(*pages->closeButton());
    EXPECT_EQ(count(StoryEvent::RETURN_TO_TITLE_SCREEN), 1);
}

// In the tutorial a page's "closeButton" decides what close does: "show"
// gives the tutorial's own close and "" the ordinary one, both leaving the
// story; a page id goes to that page instead. Other stories always leave.
TEST_F(StoryPagesViewTest, TutorialCloseLeavesOrGoesToThePageItsPageNames) {
    struct Case {
        bool tutorial;
        const char* close;
        bool altShown;
        const char* landsOn;  // the page shown after close; "" when the story is left
    };
    const Case cases[] = {
        {true, "3", false, "3"},
        {true, "show", true, ""},
        {true, "", false, ""},
        {false, "3", false, ""},
        {false, "show", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tutorial ? "tutorial " : "story ") + "closeButton \"" + c.close + "\"");
        heard.clear();
        // Set before open(), because the tutorial's own close button exists only in a view opened
        // with this flag on.
        PveConfig::getInstance().setIsTutorial(c.tutorial);
        open(3, "1", Json{{"closeButton", c.close}});
        // With all three pages present, the move to page 3 can start at once instead of being
        // remembered for later.
        for (int i = 0; i < 3; ++i) downloaded(i);
        show("1");
        ASSERT_TRUE(pages->getCurrentPage());
        ASSERT_EQ(pages->closeButtonAlt() != nullptr, c.tutorial) << "only the tutorial has its own close";
        if (pages->closeButtonAlt()) EXPECT_EQ(pages->closeButtonAlt()->visible(), c.altShown);
        // Exactly one of the two close buttons is visible at a time, and that is the one pressed
        // below.
        EXPECT_EQ(pages->closeButton()->visible(), !c.altShown);
        press(c.altShown ? *pages->closeButtonAlt() : *pages->closeButton());
        settle();
        // Tests the first character: an empty landsOn means that the story is left, so the title
        // screen must be requested once.
        if (*c.landsOn) {
            EXPECT_EQ(count(StoryEvent::RETURN_TO_TITLE_SCREEN), 0);
            ASSERT_TRUE(pages->getCurrentPage());
            EXPECT_EQ(pages->getCurrentPage()->getModel()->id(), c.landsOn);
        } else {
            EXPECT_EQ(count(StoryEvent::RETURN_TO_TITLE_SCREEN), 1);
        }
        controller->setPagesView(nullptr);
        pages->destroy();
        app.stage()->removeChild(pages.get());
        pages.reset();
    }
    // The configuration is a singleton that outlives this test, so the flag is put back for the
    // tests that follow.
    PveConfig::getInstance().setIsTutorial(false);
}

}  // namespace

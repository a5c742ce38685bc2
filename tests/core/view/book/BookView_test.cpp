#include "BookFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/events/AppEvents.h"
#include "core/events/ModalEvents.h"
#include "core/events/NavEvents.h"
#include "core/events/PivvoraServiceEvents.h"
#include "core/view/BookView.h"
#include "core/view/ViewModes.h"
#include "core/view/holders/components/AnimateEnabledStateButton.h"
#include "core/view/holders/components/BookPages.h"
#include "core/view/holders/components/ModeBadge.h"
#include "core/view/holders/components/PagesView.h"
#include "runtime/events/TransformGestureEvent.h"
#include "runtime/image/PNGEncoder.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/model/PveConfig.h"
#include "story/utils/AnalyticsUtils.h"
#include "story/utils/FileUtils.h"
#include "support/DeviceFoldersUnder.h"
#include "support/TempFolder.h"

using core::BookView;
using core::ViewManager;
using core::ViewModes;
using story::StoryEvent;

namespace {

class Book : public test::BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        record({core::NavEvents::GO_HOME, core::NavEvents::CW_FWD, core::NavEvents::CW_BACK, core::NavEvents::BB_FWD,
                core::NavEvents::BB_BACK, core::ModalEvents::SHOW_MODAL, core::PivvoraServiceEvents::LOAD_STORY,
                core::PivvoraServiceEvents::STORIES_LOADED, core::AppEvents::HIDE_SHOW_MAIN, core::ModalEvents::HIDE_LOADER});
        // The exit is written to the same list as the analytics, which lets a test check that a
        // story is left before the taps are reported.
        story::CentralEventDispatcher::getInstance().addEventListener(StoryEvent::EXIT_STORY, exitListener());
        book = &BookView::getInstance();
        // The book listens while it is on the stage, so without this step the events sent by the
        // tests would not reach it.
        app.stage()->addChild(book->view);
        // A page switcher that records turns and builds no pages stands in.
        auto clip = book->pagesView->view;
        book->pagesView->destroy();
        turns = core::CoreDisplayObjectHolder::create<TurnRecorder>(clip);
        book->pagesView = turns;
        book->bookPages = turns->bookPages;
        auto tortoise = std::make_shared<core::Story>(core::Story::Json{{"slug", "tortoise"}, {"status", "active"}});
        links->catalogue.storiesBySlug["tortoise"] = tortoise;
        links->catalogue.categoriesBySlug["animals"] =
            std::make_shared<core::Category>(core::Category::Json{{"slug", "animals"}, {"story_slugs", {"tortoise"}}});
    }
    void TearDown() override {
        // The listener writes through links, which the base TearDown resets, so it has to go
        // first.
        story::CentralEventDispatcher::getInstance().removeEventListener(StoryEvent::EXIT_STORY, exitListener());
        // The open book, the pages' class state and the analytics reading go
        // with the root.
        BookTest::TearDown();
    }
    // The catalogue is pointed at the slug before the mode changes, so whatever reacts to the
    // change already finds its story or category. The other modes need no slug.
    void setMode(const std::string& mode) {
        if (mode == ViewManager::MODE_STORY) links->catalogue.slug = "tortoise";
        if (mode == ViewManager::MODE_CATEGORY) links->catalogue.categoryText = "animals";
        ViewManager::setViewMode(mode);
    }
    // This event makes the book choose its buttons again from the mode, the page numbers and the
    // category, so these must be set before the call. One second is 24 frames, enough for a button
    // to reach its on frame and take a press.
    void flipFinished() {
        core::CoreEventDispatcher::dispatch(core::AppEvents::PAGE_FLIP_FINISHED);
        wait(1);  // the buttons finish appearing
    }
    // Waits for the click to fall due but not for the deaf time that follows it. A second press on
    // the same button needs a longer wait and resetClicked first.
    void press(core::AnimateEnabledStateButton& button) {
        button.simulatePress();
        wait(0.2);
    }
    // The direction travels as the gesture's offsetX, and the gesture itself as an object
    // reference beside the event's empty data. For page turns the sign flips: -1 asks for the next
    // page, 1 for the previous one.
    void swipe(int direction) {
        auto gesture = std::make_shared<runtime::TransformGestureEvent>(runtime::TransformGestureEvent::GESTURE_SWIPE);
        gesture->offsetX = direction;
        story::EventRefs refs;
        refs.set("gestureEvent", gesture);
        core::GenericDataEvent e(core::AppEvents::ON_GESTURE, nullptr, refs);
        core::CoreEventDispatcher::dispatchEvent(e);
    }
    // Sets the record and the number of stories in it separately; the count alone decides whether
    // the story screen offers the category button. The entry in categoriesBySlug from SetUp stays
    // as it is.
    void useCategory(int stories) {
        auto category = std::make_shared<core::Category>();
        category->slug = "animals";
        category->category_type = "topic";
        category->category_title_audio = "cat-title.mp3";
        links->catalogue.categoryRecord = category;
        links->catalogue.categoryStories = stories;
    }
    // Builds a new Listener on each call. The owner pointer and the name "exit" identify it, so
    // the one passed to removeEventListener matches the one added in SetUp although the lambdas
    // are separate objects.
    runtime::Listener exitListener() {
        return runtime::Listener::function(this, "exit", [this](runtime::Event&) { links->sent.push_back("EXIT_STORY"); });
    }
    struct TurnRecorder : core::PagesView {
        std::vector<int> turns;
        void turnPage(int direction) override { turns.push_back(direction); }
        void onAddedToStage(runtime::Event*) override {}
    };
    // Not owned: it points at the singleton and dangles after destroySingleton until getInstance
    // is called again.
    BookView* book = nullptr;
    std::shared_ptr<TurnRecorder> turns;
};

TEST_F(Book, IsBuiltFromTheFrameClipWithHiddenButtonsAndTheBadgeOnTop) {
    EXPECT_EQ(BookView::frameClipName(), "BookViewMC_LFF");
    ASSERT_TRUE(book->btn_home && book->btn_category && book->btn_fwd && book->btn_back && book->modeBadge);
    for (auto* b : {book->btn_home.get(), book->btn_category.get(), book->btn_fwd.get(), book->btn_back.get()}) {
        EXPECT_FALSE(b->showing());
        EXPECT_EQ(b->mc->currentFrame(), 1);
    }
    // The last child is drawn over its siblings, so the badge has to stay at the highest index.
    EXPECT_EQ(book->doc->getChildAt(book->doc->numChildren() - 1), book->modeBadge->view);
    EXPECT_FALSE(book->view->mouseEnabled());
    EXPECT_TRUE(book->bookPages);
    EXPECT_EQ(&BookView::getInstance(), book);
}

TEST_F(Book, ListensOnlyWhileOnTheStageAndNotAfterDestroy) {
    using core::CoreEventDispatcher;
    EXPECT_TRUE(CoreEventDispatcher::hasEventListener(core::AppEvents::PAGE_FLIP_FINISHED));
    app.stage()->removeChild(book->view.get());
    EXPECT_FALSE(CoreEventDispatcher::hasEventListener(core::AppEvents::PAGE_FLIP_FINISHED));
    app.stage()->addChild(book->view);
    BookView::destroySingleton();
    EXPECT_FALSE(BookView::instantiated());
    for (const char* name : {core::AppEvents::PAGE_FLIP_FINISHED, core::AppEvents::ON_GESTURE, core::NavEvents::SET_PAGE,
                             core::AppEvents::UPDATE_MODE_BADGE})
        EXPECT_FALSE(CoreEventDispatcher::hasEventListener(name)) << name;
    EXPECT_FALSE(story::CentralEventDispatcher::getInstance().hasEventListener(StoryEvent::SERVICE_ERROR));
    // Gives the fixture a live instance again in place of the destroyed one. It isn't put on the
    // stage, so it doesn't listen.
    book = &BookView::getInstance();
}

// The arrows follow the page index: at 2 of 3 pages there is just a way back, at 1 both ways, and
// with a single page neither. Home is hidden on the home screen itself. The category button needs
// the story screen and a category of more than one story, so 1 hides it and 2 shows it.
TEST_F(Book, ButtonsAfterEachFlipFollowThePageAndTheMode) {
    struct Case {
        const char* mode;
        int index, pages, categoryStories;
        bool fwd, back, home, category;
    } cases[] = {
        {ViewManager::MODE_HOME, 0, 3, 0, true, false, false, false},
        {ViewManager::MODE_HOME, 0, 1, 0, false, false, false, false},
        {ViewManager::MODE_CATEGORY, 2, 3, 5, false, true, true, false},
        {ViewManager::MODE_CATEGORY, 1, 3, 5, true, true, true, false},
        {ViewManager::MODE_CATEGORY, 0, 1, 5, false, false, true, false},
        {ViewManager::MODE_STORY, 0, 1, 1, false, false, true, false},
        {ViewManager::MODE_STORY, 0, 1, 2, false, false, true, true},
        {ViewManager::MODE_STORY_PLAYBACK, 0, 1, 0, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " page " + std::to_string(c.index) + "/" + std::to_string(c.pages));
        setMode(c.mode);
        core::PagesView::setPages(c.index, c.pages);
        useCategory(c.categoryStories);
        // This flag and the target type below start out set, so the checks at the end prove that
        // the finished flip cleared them.
        book->goingHomeOrCategory = true;
        core::BookPages::pageInfo().type = c.mode;
        flipFinished();
        EXPECT_EQ(book->btn_fwd->showing(), c.fwd);
        EXPECT_EQ(book->btn_back->showing(), c.back);
        EXPECT_EQ(book->btn_home->showing(), c.home);
        EXPECT_EQ(book->btn_category->showing(), c.category);
        EXPECT_FALSE(book->goingHomeOrCategory);
        EXPECT_EQ(core::BookPages::pageInfo().type, "");
    }
}

TEST_F(Book, HomeOnTheStoryScreenLeavesTheStoryThenReportsBothTaps) {
    setMode(ViewManager::MODE_STORY);
    links->catalogue.storyRecord = std::make_shared<core::Story>();
    links->catalogue.storyRecord->storyType = "interactive-story";
    auto& config = story::PveConfig::getInstance();
    config.setStoryType("interactive-story");
    config.setLicensedProperty("lp");
    config.setSlug("tortoise");
    // No story runs here, so the screen name and the configuration above are filled in by hand;
    // together they make up the reported path interactive-story/lp/tortoise/title/.
    story::AnalyticsUtils::setCurrentEventScreen("title");
    flipFinished();
    // A hidden button takes no press, so going on without this check would blame the handler for a
    // button that isn't there.
    ASSERT_TRUE(book->btn_home->showing());
    press(*book->btn_home);
    const std::string screen = "interactive-story/lp/tortoise/title/";
    EXPECT_EQ(links->sent, (std::vector<std::string>{"EXIT_STORY", "tap|home|interactive-stories|" + screen,
                                                     "tap|home-screens/page-1|interactive-stories|" + screen}));
    EXPECT_EQ(bus, (std::vector<std::string>{"GO_HOME"}));
    EXPECT_EQ(ViewModes::viewMode(), ViewManager::MODE_HOME);
    EXPECT_TRUE(book->goingHomeOrCategory);
    // The button's own press sound, then the book's.
    EXPECT_EQ(links->calls, (std::vector<std::string>{"sound GenericButtonPress", "stopAllSounds", "sound GenericButtonPress",
                                                      "sound VOHomeSound"}));
}

TEST_F(Book, CategoryPressGoesBackOnceUntilTheFlipEnds) {
    setMode(ViewManager::MODE_STORY);
    useCategory(3);
    flipFinished();
    ASSERT_TRUE(book->btn_category->showing());
    press(*book->btn_category);
    EXPECT_EQ(bus, (std::vector<std::string>{"STORIES_LOADED"}));
    // The first 25 characters end after "video-"; what follows in the category is left open.
    EXPECT_EQ(links->sent.back().substr(0, 25), "tap|animals/page-1|video-");
    // A second press before the flip ends changes nothing more.
    book->btn_category->resetClicked();
    wait(1);
    press(*book->btn_category);
    EXPECT_EQ(bus, (std::vector<std::string>{"STORIES_LOADED"}));
    EXPECT_EQ(std::count(links->calls.begin(), links->calls.end(), "stopAllSounds"), 1);
}

TEST_F(Book, NextPageButtonTurnsAndReportsEvenAtTheLastPage) {
    setMode(ViewManager::MODE_HOME);
    core::PagesView::setPages(0, 2);
    flipFinished();
    press(*book->btn_fwd);
    EXPECT_EQ(turns->turns, (std::vector<int>{1}));
    EXPECT_EQ(links->sent, (std::vector<std::string>{"tap|book_next-page|home-screens|home-screens/page-1",
                                                     "tap|home-screens/page-1|home-screens|home-screens/page-1"}));
}

// On the home screen the bar and the billboard each take swipes that begin in them, and elsewhere
// a swipe turns the page. On the category screen both regions are ignored, and on the story screen
// a swipe does nothing. A direction of 0 sends nothing at all. Bar and billboard go forward on 1,
// whereas the pages go forward on -1.
TEST_F(Book, SwipesGoByRegionAndMode) {
    struct Case {
        const char* mode;
        bool inBar, inBillboard;
        int direction;
        std::vector<std::string> bus;
        std::vector<int> turns;
        std::string label;  // of the first analytics event, "" for none
    } cases[] = {
        {ViewManager::MODE_HOME, true, false, 1, {"CW_FWD"}, {}, "wheel_right"},
        {ViewManager::MODE_HOME, true, false, -1, {"CW_BACK"}, {}, "wheel_left"},
        {ViewManager::MODE_HOME, true, true, 0, {}, {}, ""},
        {ViewManager::MODE_HOME, false, true, 1, {"BB_FWD"}, {}, "billboard_right"},
        {ViewManager::MODE_HOME, false, true, -1, {"BB_BACK"}, {}, "billboard_left"},
        {ViewManager::MODE_HOME, false, false, -1, {}, {1}, "book_next-page"},
        {ViewManager::MODE_CATEGORY, true, true, 1, {}, {-1}, "book_previous-page"},
        {ViewManager::MODE_CATEGORY, false, false, 0, {}, {}, ""},
        {ViewManager::MODE_STORY, false, false, -1, {}, {}, ""},
    };
    useCategory(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " d=" + std::to_string(c.direction));
        setMode(c.mode);
        // Cleared after setMode, so that nothing sent by the change of mode is counted as the
        // swipe's doing.
        bus.clear();
        links->sent.clear();
        turns->turns.clear();
        links->pages.inBar = c.inBar;
        links->pages.inBillboard = c.inBillboard;
        swipe(c.direction);
        EXPECT_EQ(bus, c.bus);
        EXPECT_EQ(turns->turns, c.turns);
        if (c.label.empty()) {
            EXPECT_TRUE(links->sent.empty());
        } else {
            ASSERT_FALSE(links->sent.empty());
            // "swipe|" is 6 characters long, so this compares the action and the label and leaves
            // the rest of the line open.
            EXPECT_EQ(links->sent.front().substr(0, 6 + c.label.size()), "swipe|" + c.label);
        }
    }
}

TEST_F(Book, StoryLoadErrorsBecomeDialogs) {
    struct Case {
        const char* event;
        nlohmann::ordered_json info;
        std::string dialog;
        std::string country;
        bool deletesHare;
    } cases[] = {
        {StoryEvent::SERVICE_ERROR,
         {{"error", "x"}, {"errorCode", 9}, {"country", "FR"}, {"slug", "tortoise"}},
         "ERROR_STORY_GEO_RESTRICTED_ID",
         "FR",
         false},
        // Only an answer that the story is gone deletes its saved copy.
        {StoryEvent::SERVICE_ERROR, {{"error", "x"}, {"errorCode", 204}, {"slug", "hare"}}, "ERROR_STORY_LOAD_ID", "US", true},
        {StoryEvent::SERVICE_ERROR, {{"error", "x"}, {"errorCode", "204"}, {"slug", "hare"}}, "ERROR_STORY_LOAD_ID", "US", true},
        {StoryEvent::SERVICE_ERROR, {{"error", "x"}, {"errorCode", 500}, {"slug", "hare"}}, "ERROR_STORY_LOAD_ID", "US", false},
        {StoryEvent::SERVICE_ERROR, {{"error", "x"}, {"errorCode", 503}, {"slug", "hare"}}, "ERROR_STORY_LOAD_ID", "US", false},
        {StoryEvent::SERVICE_ERROR, {{"error", "x"}, {"slug", "hare"}}, "ERROR_STORY_LOAD_ID", "US", false},
        {StoryEvent::STREAM_ERROR, nullptr, "ERROR_STORY_LOAD_ID", "US", false},
        {StoryEvent::OUT_OF_DISK_SPACE, nullptr, "ERROR_OUT_OF_DISK_SPACE", "US", false},
        {StoryEvent::OUT_OF_DISK_SPACE, {{"slug", "hare"}}, "ERROR_OUT_OF_DISK_SPACE", "US", true},
    };
    // The restricted slug together with the country in the event gives the geo dialog, and the
    // user's country becomes FR. The other cases carry no country, so US must remain.
    links->catalogue.restricted = {"tortoise"};
    testsupport::TempFolder folder;
    // Puts the device's folders under the temporary one, so the deletions below happen there.
    // Declared after folder, it is destroyed before it.
    testsupport::DeviceFoldersUnder device(folder.path() / "device");
    setMode(ViewManager::MODE_STORY);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.info.dump());
        // The error hides home and category, so each round shows the buttons again; otherwise a
        // later case would pass on buttons hidden by an earlier one.
        flipFinished();
        ASSERT_TRUE(book->btn_home->showing());
        bus.clear();
        links->user.country = "US";
        // Passing true creates the folder, which brings it back after a case that deleted it. The
        // handle stays usable for asking whether the folder still exists once the event is
        // handled.
        auto hare = story::FileUtils::getStoryDir("hare", true);
        ASSERT_TRUE(hare && hare->isDirectory());
        StoryEvent e(c.event, c.info);
        story::CentralEventDispatcher::getInstance().dispatchEvent(e);
        EXPECT_EQ(bus, (std::vector<std::string>{"SHOW_MODAL id=" + c.dialog}));
        EXPECT_EQ(links->user.country, c.country);
        EXPECT_EQ(!hare->isDirectory(), c.deletesHare);
        EXPECT_FALSE(book->btn_home->showing());
        EXPECT_FALSE(book->btn_category->showing());
    }
}

TEST_F(Book, RelatedStoryAndReturnToTitle) {
    auto send = [](const char* type, nlohmann::ordered_json info) {
        StoryEvent e(type, std::move(info));
        story::CentralEventDispatcher::getInstance().dispatchEvent(e);
    };
    auto hare = std::make_shared<core::Story>();
    hare->slug = "hare";
    hare->isPromo = true;
    links->catalogue.storiesBySlug["hare"] = hare;
    send(StoryEvent::LOAD_RELATED_STORY, {{"slug", "hare"}});
    // The unknown slug is looked up but leads to no event, so LOAD_STORY stands on the bus once,
    // for hare. Being loaded as a related story also takes the promo mark off the record.
    send(StoryEvent::LOAD_RELATED_STORY, {{"slug", "unknown"}});
    send(StoryEvent::RETURN_TO_TITLE_SCREEN, nullptr);
    EXPECT_EQ(links->catalogue.calls, (std::vector<std::string>{"story hare", "story unknown"}));
    EXPECT_TRUE(hare->isRelatedStory);
    EXPECT_FALSE(hare->isPromo);
    EXPECT_EQ(bus, (std::vector<std::string>{"LOAD_STORY", "HIDE_SHOW_MAIN show=true", "HIDE_LOADER"}));
}

TEST_F(Book, SetPageSendsAScreenViewAndBookInitializedSticks) {
    setMode(ViewManager::MODE_CATEGORY);
    useCategory(4);
    // Page index 1 is reported as page-2, since names count from 1. The rest of the path is the
    // type and slug from useCategory, and "view|" marks a line whose action is empty.
    core::PagesView::setPages(1, 3);
    core::CoreEventDispatcher::dispatch(core::NavEvents::SET_PAGE, {{"pageIndex", 1}, {"numPages", 3}});
    EXPECT_EQ(links->sent, (std::vector<std::string>{"view|topic/animals/page-2"}));
    core::CoreEventDispatcher::dispatch(core::AppEvents::BOOK_INITIALIZED);
    EXPECT_TRUE(BookView::INITIALIZED);
    EXPECT_EQ(book->getPageString(), "page-2");
}

}  // namespace

namespace {

// The open book as it first shows, drawn headless to a picture for a look
// by eye (the path is printed); the pixels checked are the boards and pages.
TEST_F(Book, OpenBookScreenshot) {
    ViewManager::setViewMode(ViewManager::MODE_HOME);
    core::PagesView::setPages(0, 3);
    // The callback runs inside answer() below, so the spread is in place before the flip is
    // reported finished.
    ASSERT_TRUE(book->loadBG([this](const std::shared_ptr<runtime::BitmapData>& spread) {
        book->setInitialBookPageImages(spread);
    }));
    answer(0xFFFFF1D6);
    flipFinished();
    core::CoreEventDispatcher::dispatch(core::AppEvents::UPDATE_MODE_BADGE, {{"text", "You are offline"}, {"visible", true}});
    runtime::BitmapData shot(1600, 900, false, 0xFF8FD3F4);
    shot.draw(*book->view);
    const std::string path = (std::filesystem::temp_directory_path() / "pivvora-open-book.png").string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when its path is printed. A picture left by an earlier run is overwritten.
    std::ofstream(path, std::ios::binary) << runtime::PNGEncoder::encode(shot);
    std::printf("open book: %s\n", path.c_str());
    EXPECT_EQ(shot.getPixel32(400, 400), 0xFFFFF1D6u) << "the left page";
    EXPECT_EQ(shot.getPixel32(1200, 400), 0xFFFFF1D6u) << "the right page";
    // The limits tell the board from its surroundings: the backdrop 8FD3F4 fails on both red (8F)
    // and blue (F4), and the page colour FFF1D6 fails on blue (D6).
    const std::uint32_t board = shot.getPixel32(245, 250);
    EXPECT_GT((board >> 16) & 0xFF, 0xC0u) << "coral boards";
    EXPECT_LT(board & 0xFF, 0x80u);
}

}  // namespace

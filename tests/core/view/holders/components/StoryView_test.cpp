#include "core/view/holders/components/StoryView.h"

#include <gtest/gtest.h>

#include "../../StoryScreenFixture.h"
#include "../../book/BookFixture.h"
#include "core/view/BookView.h"
#include "core/controller/AppController.h"
#include "core/models/services/CoreService.h"
#include "core/settings/Settings.h"
#include "core/view/components/SparklingBookLoadingBar.h"
#include "core/view/components/StoryCoverPage.h"
#include "core/view/holders/ClassLookup.h"
#include "runtime/fs/DeviceFolders.h"
#include "story/utils/FileUtils.h"
#include "support/RunLoop.h"

namespace {

using core::StoryView;

// The story screen against a service that cannot be reached: the engine
// reports the failed description and the screen still builds its title page.
class Screen : public test::StoryScreenTest {
protected:
    void SetUp() override {
        useDeviceFolders();
        // Nothing listens on port 9 of this machine.
        core::Settings::set(core::CoreService::HOST_SETTING, "127.0.0.1:9");
        test::StoryScreenTest::SetUp();
        links = std::make_unique<test::FakeBookRoles>();
        // The catalogue stays the real one the story screen reads.
        auto fakes = links->roles();
        fakes.catalogue = nullptr;
        bookScope = std::make_unique<core::FakeRolesScope>(fakes);
        // The open book answers the engine's load errors with their dialogs.
        app.stage()->addChild(core::BookView::getInstance().view);
        manager->setModeStory();
    }
    void TearDown() override {
        if (screen) {
            screen->destroy();
            screen.reset();
        }
        // The open book goes with the root, after the book's roles.
        bookScope.reset();
        links.reset();
        test::StoryScreenTest::TearDown();
        core::Settings::clear(core::CoreService::HOST_SETTING);
    }
    void open(std::vector<std::string> modes) {
        story = makeStory(std::move(modes));
        screen = core::CoreDisplayObjectHolder::create<StoryView>(nullptr, story);
        app.stage()->addChild(screen->view);
        screen->displayPageContent();
        ASSERT_TRUE(testsupport::runUntil(app, [&] { return screen->coverPage() != nullptr; }, 20000));
    }
    void progress(double fraction) {
        story::PlaybackEngineApplicationEvent e(story::PlaybackEngineApplicationEvent::MEDIA_LOAD_PROGRESS, fraction);
        story::CentralEventDispatcher::getInstance().dispatchEvent(e);
    }
    std::shared_ptr<core::Story> story;
    std::shared_ptr<StoryView> screen;
    std::unique_ptr<test::FakeBookRoles> links;
    std::unique_ptr<core::FakeRolesScope> bookScope;
};

TEST(StoryScreenLookup, ThePageSwitcherMakesTheStoryScreenByName) {
    testsupport::AttachedSince attached;
    auto made = core::ClassLookup::lookupHolder("StoryView").construct();
    EXPECT_NE(std::dynamic_pointer_cast<StoryView>(made), nullptr);
}

TEST_F(Screen, ADescriptionThatCannotBeFetchedShowsTheTitlePageButTheStoryNeverStarts) {
    open({"0", "2"});
    EXPECT_EQ(count(story::StoryEvent::SERVICE_ERROR), 1);
    EXPECT_EQ(count("SHOW_MODAL ERROR_STORY_LOAD_ID"), 1) << "the book answers it with the story-load dialog";
    EXPECT_EQ(count("NOTIFY_ANIMATING_CHANGED true storyView"), 1);
    auto* engine = dynamic_cast<story::StoryController*>(core::ViewManager::storyController().get());
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->requestSucceeded());
    ASSERT_NE(screen->coverPage()->parent(), nullptr);
    EXPECT_DOUBLE_EQ(screen->coverPage()->x(), 195);
    // The story is not saved, so its download is tracked and the bar shows.
    ASSERT_NE(screen->loadingBar(), nullptr);
    EXPECT_DOUBLE_EQ(screen->loadingBar()->y(), 50);
    EXPECT_EQ(count("anx monitor download_start"), 1);
    until(now() + 0.2);
    EXPECT_EQ(count("NOTIFY_ANIMATING_CHANGED false storyView"), 1) << "the lock is released 0.1 s after the build";

    // Nothing arrives: the buttons stay hidden and the bar stays.
    until(now() + 3);
    EXPECT_EQ(count("STORY_COVER_DISPLAY_COMPLETE"), 0);
    EXPECT_NE(screen->loadingBar(), nullptr);

    // The dialog opening cancels a pending start.
    screen->coverPage()->revealCoverPageButtons();
    until(now() + 2);
    press(*screen->coverPage()->modeButtons()[0]);
    until(now() + 0.3);
    core::CoreEventDispatcher::dispatch(core::AppEvents::MODAL_OPEN);
    until(now() + 1.5);
    EXPECT_EQ(count("start_story"), 0);

    // A tap that reaches START_STORY starts nothing; the request failed.
    story::PveConfig::getInstance().setStoryMode("");
    press(*screen->coverPage()->modeButtons()[0]);
    until(now() + 1.5);
    EXPECT_EQ(count("start_story"), 1);
    EXPECT_EQ(count("CHECK_ONLINE_STATE"), 1) << "a story that is not saved checks the connection";
    EXPECT_EQ(story::PveConfig::getInstance().storyMode(), "");
}

TEST_F(Screen, TheBarFollowsTheFirstPageAndClosesWhenItHasArrived) {
    open({"1"});
    ASSERT_NE(screen->loadingBar(), nullptr);
    until(now() + 2.5);
    EXPECT_EQ(screen->loadingBar()->clip()->currentFrame(), 41) << "the intro holds";
    progress(0.5);
    progress(0.3);
    EXPECT_EQ(screen->loadingBar()->currentProgressFrame(), 50);
    progress(0.9999);
    EXPECT_TRUE(screen->storyLoading()) << "0.9999 is not the end";
    EXPECT_EQ(screen->filesToLoad(), 1);
    progress(1.0);
    EXPECT_FALSE(screen->storyLoading());
    EXPECT_EQ(screen->filesToLoad(), 0);
    EXPECT_EQ(count("anx monitor download_complete"), 1);
    EXPECT_EQ(count("anx timer download_duration"), 1);
    until(now() + 3);
    EXPECT_EQ(screen->loadingBar(), nullptr) << "removed at the end of its close";
    EXPECT_EQ(count("STORY_COVER_DISPLAY_COMPLETE"), 1);
    progress(1.0);
    EXPECT_EQ(count("anx monitor download_complete"), 1) << "once";
}

// The page switcher makes the screen when the page starts to turn and shows
// it when the turn ends: the story is asked for in between, and a first page
// that came in meanwhile ends the bar's wait as soon as the title page is built.
TEST_F(Screen, TheStoryIsAskedForWhileThePageTurnsAndAFirstPageInMeanwhileClosesTheBar) {
    story = makeStory({"1"});
    screen = core::CoreDisplayObjectHolder::create<StoryView>(nullptr, story);
    app.stage()->addChild(screen->view);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return count(story::StoryEvent::SERVICE_ERROR) == 1; }, 20000))
        << "the description is asked for before the screen is shown";
    EXPECT_EQ(screen->coverPage(), nullptr) << "the title page waits for the turn's end";
    EXPECT_EQ(count("NOTIFY_ANIMATING_CHANGED true storyView"), 0);
    progress(0.4);
    progress(1.0);

    screen->displayPageContent();
    ASSERT_NE(screen->coverPage(), nullptr);
    EXPECT_EQ(count("NOTIFY_ANIMATING_CHANGED true storyView"), 1);
    ASSERT_NE(screen->loadingBar(), nullptr);
    EXPECT_FALSE(screen->storyLoading());
    EXPECT_EQ(screen->filesToLoad(), 0);
    EXPECT_EQ(count("anx monitor download_complete"), 1);
    progress(1.0);
    EXPECT_EQ(count("anx monitor download_complete"), 1) << "once";
}

TEST_F(Screen, StartStoryIsIgnoredOnceTheStoryHasRendered) {
    open({"0"});
    story::StoryEvent render(story::StoryEvent::STORY_RENDER);
    story::CentralEventDispatcher::getInstance().dispatchEvent(render);
    EXPECT_EQ(screen->coverPage()->parent(), nullptr) << "kept for a return";
    core::CoreEventDispatcher::dispatch(core::AppEvents::START_STORY);
    EXPECT_EQ(count("CHECK_ONLINE_STATE"), 0);
    story::StoryEvent back(story::StoryEvent::RETURN_TO_TITLE_SCREEN);
    story::CentralEventDispatcher::getInstance().dispatchEvent(back);
    EXPECT_NE(screen->coverPage()->parent(), nullptr);
    core::CoreEventDispatcher::dispatch(core::AppEvents::START_STORY);
    EXPECT_EQ(count("CHECK_ONLINE_STATE"), 1);
}

TEST_F(Screen, GoingToTheBackgroundCancelsAPendingStartAndComingBackReArmsTheTitlePage) {
    open({"0"});
    screen->coverPage()->revealCoverPageButtons();
    until(now() + 2);
    core::ViewManager::setModeStory();
    press(*screen->coverPage()->modeButtons()[0]);
    until(now() + 0.3);
    core::ViewManager::setModeStory();  // the tap switched to playback; the app leaves from the title page
    core::CoreEventDispatcher::dispatch(core::AppEvents::APP_DEACTIVATE);
    until(now() + 1.5);
    EXPECT_EQ(count("start_story"), 0);
    const int views = count("anx view");
    core::CoreEventDispatcher::dispatch(core::AppEvents::APP_ACTIVATE);
    EXPECT_EQ(count("anx view"), views + 1) << "the title page's screen view again";
    press(*screen->coverPage()->modeButtons()[0]);
    until(now() + 1.5);
    EXPECT_EQ(count("start_story"), 1);
}

TEST_F(Screen, ACatalogueRefreshWhileTheTitlePageShowsIsNoNewVisitOfIt) {
    open({"0"});
    screen->coverPage()->revealCoverPageButtons();
    until(now() + 2);
    const int views = count("anx view");
    // The story saved while its title page shows: the book refreshes its page.
    screen->reset();
    screen->displayPageContent();
    EXPECT_EQ(count("anx view"), views);
    EXPECT_NE(screen->coverPage()->parent(), nullptr);
}

TEST_F(Screen, DestroyRemovesEveryListenerItAdded) {
    const auto before = core::CoreEventDispatcher::listenerCount();
    open({"0"});
    screen->destroy();
    screen.reset();
    EXPECT_EQ(core::CoreEventDispatcher::listenerCount(), before);
}

}  // namespace

/*
 * Plays the packaged tutorial through the real story engine and checks its request, its start, the
 * end page, the two endings, starts that fail and the loss of the screen manager. A test writes a
 * manifest into the bundle folder, play() waits until the engine has accepted it, and storyBus()
 * then sends the events that move the story along. The playing tutorial is reached through static
 * calls and so is shared between tests, which is why TearDown stops it.
 */
#include "core/view/components/TutorialStoryView.h"

#include <gtest/gtest.h>

#include "core/view/StoryScreenFixture.h"
#include "story/model/StoryModel.h"
#include "story/model/enumerators/StoryMode.h"
#include "story/view/video/NativeVideoPlayer.h"
#include "support/RunLoop.h"

namespace {

namespace fs = std::filesystem;
using core::TutorialStoryView;
using Json = nlohmann::ordered_json;

// The tutorial over the real story engine, with the app package (and the
// cache) in the test's folders.
class Tutorial : public test::StoryScreenTest {
protected:
    void SetUp() override {
        // The folders are switched first because both paths below are read from FileUtils right
        // away.
        useDeviceFolders();
        package = story::FileUtils::getBundleDir().path() / "stories" / TutorialStoryView::SLUG;
        cache = story::FileUtils::getStoriesDir().path() / TutorialStoryView::SLUG;
        test::StoryScreenTest::SetUp();
        for (const char* name : {story::StoryEvent::DISPLAY_END_SCREEN_MAIN, story::StoryEvent::RETURN_TO_TITLE_SCREEN})
            story::CentralEventDispatcher::getInstance().addEventListener(
                name, runtime::Listener::lambda([this](runtime::Event& e) { log(e.type()); }));
    }
    void TearDown() override {
        // Stopped while the fixture's manager and stage still exist. Some tests end with nothing
        // playing, so stop() has to accept that as well.
        TutorialStoryView::stop();
        test::StoryScreenTest::TearDown();
    }
    // The packaged description as the build writes it: the service's reply.
    static void writeStory(const fs::path& dir, const std::string& text) {
        fs::create_directories(dir);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the caller goes on.
        std::ofstream(dir / "storyManifest.json") << text;
    }
    // Describes two pages that name page1.clip and page2.clip. The tests write the manifest alone,
    // not the clips.
    static std::string description() {
        Json book = Json::array();
        for (const char* id : {"1", "2"}) book.push_back({{"id", id}, {"assets", std::string("page") + id + ".clip"}});
        return Json{{"response", {{"status", "ok"}, {"name", "onboard"}, {"version", "1"}, {"book", book}}}}.dump();
    }
    // A failed ASSERT in here leaves this helper and not the calling test, which runs on. The wait
    // is needed because play() returns before the engine has taken in the description.
    void play() {
        ASSERT_TRUE(TutorialStoryView::play([this] { ++returned; }));
        ASSERT_TRUE(testsupport::runUntil(app, [&] {
            auto* engine = dynamic_cast<story::StoryController*>(core::ViewManager::storyController().get());
            return engine && engine->requestSucceeded();
        }, 20000));
    }
    void storyBus(const char* type, Json info = nullptr) {
        story::StoryEvent e(type, std::move(info));
        story::CentralEventDispatcher::getInstance().dispatchEvent(e);
    }
    runtime::DisplayObjectContainer& storyLayer() {
        return static_cast<runtime::DisplayObjectContainer&>(*manager->storyViewContainer->view);
    }

    fs::path package, cache;
    int returned = 0;
};

TEST_F(Tutorial, TheRequestIsThePackagedStoryBundledAndTheTutorial) {
    writeStory(package, description());
    auto request = TutorialStoryView::getStoryRequestVO();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->slug, "onboard");
    EXPECT_TRUE(request->isBundled);
    EXPECT_TRUE(request->isTutorial);
    EXPECT_TRUE(request->saved) << "read from its folder, never downloaded";
    EXPECT_FALSE(request->isNewVersion);
    EXPECT_EQ(request->storyType, "interactive-story");
    // The location is the file's URL, so it is compared with File::url() and not with the bare
    // path.
    EXPECT_EQ(request->dataLocation, runtime::File(package / "storyManifest.json").url());
    EXPECT_FALSE(fs::exists(cache)) << "the lookup creates no cache folder";
}

TEST_F(Tutorial, WithoutThePackagedStoryNothingPlaysAndTheReaderIsTold) {
    EXPECT_FALSE(TutorialStoryView::getStoryRequestVO());
    EXPECT_FALSE(TutorialStoryView::play([this] { ++returned; }));
    EXPECT_FALSE(TutorialStoryView::playing());
    EXPECT_EQ(count("SHOW_MODAL ERROR_STORY_LOAD_ID"), 1);
    // A refused start is reported by the return value and the dialog; the callback stays uncalled.
    EXPECT_EQ(returned, 0);
}

TEST_F(Tutorial, TheEngineGetsTheRequestAndStartsInReadAndPlay) {
    writeStory(package, description());
    play();
    const auto& config = story::PveConfig::getInstance();
    EXPECT_TRUE(config.isTutorial());
    EXPECT_EQ(config.slug(), "onboard");
    EXPECT_TRUE(story::NativeVideoPlayer::getInstance()->videoIsBundled());
    // The mode and the story's name are read after half a second more, as the accepted request
    // alone does not promise them yet.
    until(now() + 0.5);
    EXPECT_EQ(config.storyMode(), story::StoryMode::READ_AND_PLAY);
    EXPECT_EQ(story::StoryModel::getInstance().storyName(), "onboard");
    EXPECT_EQ(count("NOTIFY_ANIMATING_CHANGED true tutorialStoryView"), 1) << "the screen beneath takes no swipes";
    // A second start while one plays is refused.
    EXPECT_FALSE(TutorialStoryView::play());
}

TEST_F(Tutorial, TheEndPageSlidesInBeneathTheEngineAndOutAfterTheLastPageReturns) {
    writeStory(package, description());
    play();
    storyBus(story::StoryEvent::DISPLAY_END_SCREEN_MAIN);
    // The page is looked at again after it has left the layer, so the object must outlive its
    // place on the stage.
    const auto& page = TutorialStoryView::current()->endPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->parent(), &storyLayer());
    EXPECT_EQ(storyLayer().getChildIndex(page.get()), 0) << "beneath the engine";
    until(now() + TutorialStoryView::END_PAGE_SLIDE_SECONDS + 0.1);
    EXPECT_DOUBLE_EQ(page->x(), 0);

    storyBus(story::StoryEvent::RETURN_TO_LAST_STORY_PAGE_MAIN);
    // The two looks place the removal between 0.4 and 0.6 s after the return. The tutorial itself
    // goes on.
    until(now() + 0.4);
    EXPECT_EQ(page->parent(), &storyLayer()) << "it stays while the last page slides back";
    until(now() + 0.2);
    EXPECT_EQ(page->parent(), nullptr);
    EXPECT_TRUE(TutorialStoryView::playing());
}

// Both ways a tutorial ends release the engine and give the screens back.
TEST_F(Tutorial, ItsEndReleasesTheStoryControllerAndRestoresTheScreens) {
    struct Ending {
        const char* name;
        const char* event;
        Json info;
    };
    // The close event needs no payload, but a return to the title ends the tutorial here because
    // it carries fromStory.
    const Ending endings[] = {
        {"close on the end page", story::StoryEvent::END_CLOSE_BUTTON, nullptr},
        {"close on a page that leaves", story::StoryEvent::RETURN_TO_TITLE_SCREEN, Json{{"fromStory", true}}},
    };
    writeStory(package, description());
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        // Both endings run in one fixture, so the counters start afresh. The second round also
        // shows that a tutorial can be played again after an ending.
        returned = 0;
        events.clear();
        play();
        auto modals = core::ViewManager::getLayer(core::ViewManager::LAYER_MODALS);
        // The story's first page covers the other layers.
        storyBus(story::StoryEvent::STORY_RENDER);
        EXPECT_FALSE(modals->visible());
        storyBus(story::StoryEvent::DISPLAY_END_SCREEN_MAIN);
        storyBus(ending.event, ending.info);
        // The event may come from the engine itself, and resetting it at this point would pull it
        // away while it is still handling its own call. Hence the release is looked for a little
        // later.
        EXPECT_TRUE(TutorialStoryView::playing()) << "released after the engine's own dispatch";
        until(now() + 0.1);
        EXPECT_FALSE(TutorialStoryView::playing());
        EXPECT_EQ(returned, 1);
        EXPECT_EQ(storyLayer().numChildren(), 0) << "the engine and the end page are off the story layer";
        auto* engine = dynamic_cast<story::StoryController*>(core::ViewManager::storyController().get());
        ASSERT_NE(engine, nullptr);
        EXPECT_FALSE(engine->requestSucceeded()) << "the engine was reset";
        EXPECT_TRUE(modals->visible()) << "the dialog that offered it is there again";
        EXPECT_EQ(count("NOTIFY_ANIMATING_CHANGED false tutorialStoryView"), 1);
        // Later story events belong to other stories.
        storyBus(story::StoryEvent::END_CLOSE_BUTTON);
        // Time is given here because an ending takes effect late; a check straight after the event
        // would miss a second callback.
        until(now() + 0.1);
        EXPECT_EQ(returned, 1);
    }
}

TEST_F(Tutorial, AReturnToTheTitleThatIsNotALeavingKeepsItPlaying) {
    writeStory(package, description());
    play();
    storyBus(story::StoryEvent::RETURN_TO_TITLE_SCREEN);
    // Neither a bare return nor one from the end page carries fromStory, so both leave the
    // tutorial playing.
    storyBus(story::StoryEvent::RETURN_TO_TITLE_SCREEN, Json{{"fromEndScreen", true}});
    until(now() + 0.2);
    EXPECT_TRUE(TutorialStoryView::playing());
    EXPECT_EQ(returned, 0);
}

TEST_F(Tutorial, ADamagedPackagedDescriptionEndsAtOnceWithTheStoryLoadDialog) {
    // The JSON breaks off inside the book array. The file exists, so play() still accepts it and
    // the failure comes up later, in the engine.
    writeStory(package, "{\"response\": {\"status\": \"ok\", \"name\": \"onboard\", \"book\": [");
    ASSERT_TRUE(TutorialStoryView::play([this] { ++returned; }));
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return !TutorialStoryView::playing(); }, 20000));
    // Unlike a missing package, this start was accepted, so the callback does run, and just once.
    EXPECT_EQ(returned, 1);
    EXPECT_GE(count("SHOW_MODAL ERROR_STORY_LOAD_ID"), 1);
    EXPECT_EQ(storyLayer().numChildren(), 0);
}

// A full reset destroys the screen manager mid-tutorial; the next run's
// manager can play it again.
TEST_F(Tutorial, TheScreenManagersTeardownDropsAPlayingTutorial) {
    writeStory(package, description());
    play();
    // The tutorial is not stopped by the test; destroying the manager has to drop it, without
    // calling back.
    manager->destroy();
    manager.reset();
    EXPECT_FALSE(TutorialStoryView::playing());
    EXPECT_EQ(returned, 0) << "nothing is returned to after a reset";
    // The new manager is put on the stage before the second play(), because the tutorial needs its
    // story layer and controller.
    manager = core::ViewManager::create();
    app.stage()->addChild(manager->view);
    play();
    EXPECT_TRUE(TutorialStoryView::playing());
}

}  // namespace

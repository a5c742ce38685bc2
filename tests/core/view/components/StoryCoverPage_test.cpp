/*
 * Drives a story's cover page on the fixture's stage: its mode buttons, the timed reveal, the
 * title audio, the delayed start, the hold on the info button and the teardown, plus the placement
 * of the icon. open() hands the story to the shared sound controller first, then creates,
 * initialises and attaches the page. The tests move the clock with until() and compare what the
 * fixture logged, read through count() and timeOf(), with times taken from now() before the
 * action. Most timed checks allow 15 ms either way.
 */
#include "core/view/components/StoryCoverPage.h"

#include <gtest/gtest.h>

#include "../StoryScreenFixture.h"
#include "support/AttachedSince.h"
#include "support/RunLoop.h"
#include "core/controller/sequence/CoverPageSoundController.h"
#include "core/view/ViewManager.h"
#include "core/view/ViewModes.h"

namespace {

using core::StoryCoverPage;

// The page is a member so that TearDown can reach it when an ASSERT leaves the test body early.
// TearDown calls destroy() even if the test already did, so destroy() has to bear a second call.
class CoverPage : public test::StoryScreenTest {
protected:
    // Without a titleAudio no audio file is written and the sound controller gets an empty assets
    // path. The tests that expect the title to sound pass a file name.
    std::shared_ptr<StoryCoverPage> open(std::vector<std::string> modes, const std::string& type = "interactive-story",
                                         const std::string& titleAudio = "") {
        story = makeStory(std::move(modes), type, titleAudio);
        assets = titleAudio.empty() ? "" : writeTitleAudio(titleAudio, 600);
        core::CoverPageSoundController::getInstance().setModel(story, assets);
        page = std::make_shared<StoryCoverPage>();
        page->init(story);
        app.stage()->addChild(page);
        return page;
    }
    void TearDown() override {
        // The page goes before the fixture's own teardown, while the stage and buses it is
        // attached to still exist.
        if (page) page->destroy();
        page.reset();
        test::StoryScreenTest::TearDown();
    }
    std::shared_ptr<core::Story> story;
    std::string assets;
    std::shared_ptr<StoryCoverPage> page;
};

TEST_F(CoverPage, OneButtonPerModeInTheStorysOrderChosenByModeAndSongKind) {
    struct Case {
        std::vector<std::string> modes;
        const char* type;
        std::vector<std::string> classes;
    };
    // The kind of story changes the class for modes 0 and 1, while mode 2 gives readItMyselfBtn
    // for songs and stories alike, as does mode 3 for a story. The third case lists its modes as
    // 2, 0, 1 to show that the story's order is kept, not sorted.
    const Case cases[] = {
        {{"0", "1"}, "interactive-song", {"singToMeBtn", "singAndPlayBtn"}},
        {{"0", "1"}, "video-song", {"singToMeBtn", "singAndPlayBtn"}},
        {{"2", "0", "1"}, "interactive-story", {"readItMyselfBtn", "readToMeBtn", "readAndPlayBtn"}},
        {{"3"}, "interactive-story", {"readItMyselfBtn"}},
        {{"2"}, "interactive-song", {"readItMyselfBtn"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto s = makeStory(c.modes, c.type);
        std::vector<std::string> classes;
        for (const auto& m : s->modes) classes.push_back(StoryCoverPage::buttonClassFor(m, s->isSong()));
        EXPECT_EQ(classes, c.classes);
    }
    open({"0", "1", "2"});
    ASSERT_EQ(page->modeButtons().size(), 3u);
    // The running sum of the widths so far is the expected left edge of the next button, so a gap
    // or an overlap shows up at the first button it moves.
    double x = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& b = page->modeButtons()[i];
        // A button's name is its mode. The index can stand in for it here because the modes were
        // opened as 0, 1, 2.
        EXPECT_EQ(b->name(), std::to_string(i));
        EXPECT_GT(b->frameOfLabel("up"), 1) << "the reveal animation comes first";
        EXPECT_GT(b->frameOfLabel("down"), 0);
        EXPECT_FALSE(b->visible()) << "hidden until the reveal";
        EXPECT_EQ(b->currentFrame(), 1);
        EXPECT_DOUBLE_EQ(b->x(), x) << "side by side, no gaps";
        x += b->width();
    }
    // The row is centred on x 400 and then moved 8 to the right: buttons 300 wide in total would
    // start at 400 - 150 + 8 = 258.
    EXPECT_DOUBLE_EQ(page->buttonsContainer()->x(), 400 - x / 2 + 8);
    EXPECT_DOUBLE_EQ(page->buttonsContainer()->y(), 526);
    EXPECT_DOUBLE_EQ(page->title()->y(), 379);
    EXPECT_DOUBLE_EQ(page->moreInfoButton()->x(), 400);
    EXPECT_DOUBLE_EQ(page->moreInfoButton()->y(), 698);
    ASSERT_TRUE(page->moreInfoButton()->getChildByName("down"));
    ASSERT_TRUE(page->moreInfoButton()->getChildByName("flash"));
    EXPECT_FALSE(page->moreInfoButton()->getChildByName("down")->visible());
}

TEST_F(CoverPage, RevealShowsTheButtonsIn120msStepsAfter800msThenCompletesAndAsksForTheTitleAudio) {
    open({"0", "1", "2"}, "interactive-story", "title.wav");
    until(0.5);
    const double t0 = now();
    page->revealCoverPageButtons();
    const auto& b = page->modeButtons();
    // Button k shows at 0.8 + 0.12 * (k + 1) seconds, so even the first one waits a step after the
    // delay: 0.92, 1.04, 1.16.
    const double shows[] = {0.92, 1.04, 1.16};
    for (std::size_t k = 0; k < 3; ++k) {
        // Looking 15 ms before and 15 ms after pins each show to a 30 ms window.
        until(t0 + shows[k] - 0.015);
        EXPECT_FALSE(b[k]->visible()) << "button " << k << " too early";
        until(t0 + shows[k] + 0.015);
        EXPECT_TRUE(b[k]->visible()) << "button " << k;
    }
    // Completion belongs to the moment the last button shows, not to a further step after it.
    EXPECT_NEAR(timeOf("STORY_COVER_DISPLAY_COMPLETE"), t0 + 1.16, 0.015);
    EXPECT_EQ(count("STORY_COVER_DISPLAY_COMPLETE"), 1);
    auto& voices = core::CoverPageSoundController::getInstance();
    EXPECT_FALSE(voices.titlePlaying()) << "the title audio is asked for one second after the reveal";
    until(t0 + 1.3);
    EXPECT_TRUE(testsupport::runUntil(app, [&] { return voices.titlePlaying(); }));
}

TEST_F(CoverPage, ARevealWhileADialogIsOpenPlaysNoTitleAudioButATapOnTheTitleDoes) {
    open({"0"}, "interactive-story", "title.wav");
    // The dialog counts as open for the rest of the test. The reveal still completes, and the
    // later tap on the title plays the audio although the flag is still set.
    fakes->dialogOpen = true;
    page->revealCoverPageButtons();
    until(2);
    auto& voices = core::CoverPageSoundController::getInstance();
    EXPECT_FALSE(voices.titlePlaying());
    EXPECT_EQ(count("STORY_COVER_DISPLAY_COMPLETE"), 1);
    press(*page->title());
    EXPECT_EQ(count("anx tap story-title"), 1);
    EXPECT_TRUE(testsupport::runUntil(app, [&] { return voices.titlePlaying(); }));
}

TEST_F(CoverPage, AStoryWithoutModesCompletesItsRevealAtOnce) {
    open({});
    page->revealCoverPageButtons();
    // The clock is not moved between the call and this check, so the event has to be sent inside
    // revealCoverPageButtons() itself.
    EXPECT_EQ(count("STORY_COVER_DISPLAY_COMPLETE"), 1);
}

TEST_F(CoverPage, AModeTapStartsTheStoryOnceAfter900msInTheModeOfTheLastTap) {
    open({"0", "2"});
    page->revealCoverPageButtons();
    until(2);
    // Emptied so that the counts and times below cover the taps alone and not the reveal.
    events.clear();
    times.clear();
    const double t0 = now();
    press(*page->modeButtons()[0]);
    EXPECT_TRUE(core::ViewModes::inModeStoryPlayback());
    EXPECT_EQ(page->modeButtons()[0]->currentFrameLabel(), "down");
    EXPECT_EQ(page->currentStoryMode(), "0");
    until(t0 + 0.3);
    EXPECT_NEAR(timeOf("anx tap read-to-me"), t0 + 0.1, 0.015);
    EXPECT_NEAR(timeOf(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE), t0 + 0.1, 0.015) << "mode 0 keeps the device awake";
    EXPECT_EQ(story::AnalyticsUtils::getCurrentEventMode(), "read-to-me");
    EXPECT_EQ(page->modeButtons()[0]->currentFrameLabel(), "up") << "the release step";
    // This tap falls inside the first tap's 900 ms. It changes the mode but neither restarts the
    // wait, which would put the start at 1.2 s, nor sends analytics of its own.
    press(*page->modeButtons()[1]);
    EXPECT_EQ(page->currentStoryMode(), "2");
    until(t0 + 2);
    EXPECT_EQ(count("start_story"), 1);
    EXPECT_NEAR(timeOf("start_story"), t0 + 0.9, 0.015);
    EXPECT_EQ(page->currentStoryMode(), "2") << "the mode read at START_STORY is the last tap's";
    EXPECT_EQ(count("anx tap read-to-me"), 1);
    EXPECT_EQ(count("anx tap read-it-myself"), 0) << "only the first tap's analytics";
    EXPECT_EQ(count(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_NORMAL), 0);
}

TEST_F(CoverPage, ADialogOpeningDuringAPendingStartCancelsIt) {
    open({"1"});
    page->revealCoverPageButtons();
    until(2);
    press(*page->modeButtons()[0]);
    until(now() + 0.3);
    EXPECT_TRUE(page->startPending());
    core::CoreEventDispatcher::dispatch(core::AppEvents::MODAL_OPEN);
    // Two seconds is well past the 900 ms wait, so a start that was merely postponed would be
    // counted too.
    until(now() + 2);
    EXPECT_EQ(count("start_story"), 0);
    EXPECT_FALSE(page->startPending());
    EXPECT_EQ(count(story::PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE), 0) << "only mode 0 keeps the device awake";
    press(*page->modeButtons()[0]);
    until(now() + 1);
    EXPECT_EQ(count("start_story"), 1) << "re-armed";
}

TEST_F(CoverPage, HoldingTheInfoButtonOneSecondOpensTheInformationEightFramesLater) {
    open({"0"});
    page->revealCoverPageButtons();
    until(2);
    auto& info = *page->moreInfoButton();
    auto down = info.getChildByName("down");
    auto flash = info.getChildByName("flash");

    // Released after 999 ms: a tap, nothing opens.
    press(info);
    EXPECT_TRUE(down->visible());
    until(now() + 0.999);
    press(info, runtime::MouseEvent::MOUSE_UP);
    EXPECT_FALSE(down->visible());
    // Waiting on after the release shows that letting go stopped the hold; a timer left running
    // would open the information in this time.
    until(now() + 1.5);
    EXPECT_EQ(count("anx tap more-info"), 1);
    EXPECT_EQ(count(story::StoryEvent::DISPLAY_INFO_SCREEN), 0);

    // Held: "flash" shows, blinks with "down", and the eighth frame opens the information.
    press(info);
    // The loop gives up after two seconds, so a flash that does not come fails the next check
    // instead of hanging the test.
    const double t0 = now();
    while (!flash->visible() && now() < t0 + 2) app.step(10);
    EXPECT_NEAR(now(), t0 + 1, 0.015);
    EXPECT_FALSE(down->visible());
    std::vector<std::pair<bool, bool>> seen;  // (down, flash) after each frame
    for (int frame = 1; frame <= 8; ++frame) {
        app.step(10);
        seen.emplace_back(down->visible(), flash->visible());
        EXPECT_EQ(count(story::StoryEvent::DISPLAY_INFO_SCREEN), frame == 8 ? 1 : 0) << "frame " << frame;
    }
    // The flash is already showing before frame 1. It stays for two frames, "down" takes two, the
    // flash two more and "down" one, and frame 8 hides both as it opens the information.
    const std::vector<std::pair<bool, bool>> expected = {
        {false, true}, {false, true}, {true, false}, {true, false}, {false, true}, {false, true}, {true, false}, {false, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(count("anx press more-info"), 1);
    EXPECT_EQ(count("anx tap more-info"), 1) << "no tap for the hold";
}

TEST_F(CoverPage, DestroyCompletesARunningRevealAndLeavesNoListener) {
    auto& bus = story::CentralEventDispatcher::getInstance();
    const char* prompt = story::PlaybackEngineApplicationEvent::TITLE_SCREEN_MODE_AUDIO_START;
    // Both counts are taken before open(), so they leave out whatever the page registers.
    const auto promptListeners = bus.listenerCount(prompt);
    const auto coreListeners = core::CoreEventDispatcher::listenerCount();
    open({"0", "1"});
    page->revealCoverPageButtons();
    // At 0.3 s no button has shown yet, so destroy() itself must send the completion. Running on
    // to 3 s passes the regular end at 1.16 s and would catch a second one.
    until(0.3);
    page->destroy();
    EXPECT_EQ(count("STORY_COVER_DISPLAY_COMPLETE"), 1) << "the story screen's animation lock waits for it";
    until(3);
    EXPECT_EQ(count("STORY_COVER_DISPLAY_COMPLETE"), 1);
    EXPECT_EQ(bus.listenerCount(prompt), promptListeners);
    EXPECT_EQ(core::CoreEventDispatcher::listenerCount(), coreListeners);
}

}  // namespace

TEST(CoverPageIcon, TheIconFitsBetweenThePagesTopEdgeAndTheTitleAndIsNeverEnlarged) {
    testsupport::AttachedSince made;
    struct Case {
        const char* icon;
        double width, height;
        runtime::Rectangle rect;
    };
    // The scale is the smallest of 1, 440 / width and 175 / height, and the result is centred on
    // (400, 282.5). For 880 x 200 that is 0.5, giving 440 x 100 at x 400 - 220 = 180 and y 282.5 -
    // 50 = 232.5. An empty bitmap is the exception: it gets a zero-sized rectangle at y 370, not
    // at the centre.
    const Case cases[] = {
        {"small icon, kept at its size", 200, 100, {300, 232.5, 200, 100}},
        {"wide cover, made narrower", 880, 200, {180, 232.5, 440, 100}},
        {"16:9 cover, made shorter", 400, 225, {400 - 400 * 175.0 / 225 / 2, 195, 400 * 175.0 / 225, 175}},
        {"tall icon, made shorter", 210, 420, {356.25, 195, 87.5, 175}},
        {"empty bitmap", 0, 0, {400, 370, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto r = StoryCoverPage::iconRect(c.width, c.height);
        EXPECT_NEAR(r.x, c.rect.x, 1e-9) << c.icon;
        EXPECT_NEAR(r.y, c.rect.y, 1e-9) << c.icon;
        EXPECT_NEAR(r.width, c.rect.width, 1e-9) << c.icon;
        EXPECT_NEAR(r.height, c.rect.height, 1e-9) << c.icon;
        // Unlike the checks above, the two limits have no tolerance, so a rounding error that
        // crosses an edge fails.
        EXPECT_GE(r.y, StoryCoverPage::ICON_TOP) << c.icon;
        EXPECT_LE(r.y + r.height, StoryCoverPage::ICON_BOTTOM) << c.icon;
    }
}

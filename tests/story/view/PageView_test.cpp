/*
 * Drives a page through its whole life in tests: it is built from JSON, appears, takes mouse
 * events, plays blocks and is dropped. Each test names its clips and passes a page description to
 * build, then reads back clip lists, current frames, listeners and the sounds taken. Time moves
 * only through app.step, so pauses, delays and frame ticks are exact amounts of milliseconds. What
 * the page announces goes over the shared event dispatcher and is collected in posts. The reading
 * mode and debug flag live in a shared configuration object, so a test sets the ones it depends on
 * before the step that reads them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/events/MouseEvent.h"
#include "story/PageFixture.h"
#include "story/components/AnimationPlayerComponent.h"
#include "story/components/ComponentBase.h"
#include "story/components/ComponentList.h"
#include "story/components/ComponentManager.h"
#include "runtime/display/BitmapData.h"
#include "story/components/IntroPlayerComponent.h"
#include "story/model/PveConfig.h"
#include "story/view/InfoPanel.h"
#include "story/events/NavigationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/model/InteractiveSequencesModel.h"
#include "story/model/StoryModel.h"
#include "story/model/enumerators/StoryMode.h"

using namespace story;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

// Adds a record of page events to the shared page fixture, with short ways to write sequences and
// to press clips.
class Page : public storytest::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        auto& bus = CentralEventDispatcher::getInstance();
        // The type is captured by value because the listener runs long after the loop variable has
        // moved on; capturing it by reference would leave it dangling.
        for (const char* type : {NavigationEvent::NEXT, StoryEvent::NARRATION_END, StoryEvent::START_NARRATION})
            bus.addEventListener(type, runtime::Listener::lambda([this, type](runtime::Event&) { posts.push_back(type); }));
        // The target page is part of the record, so a jump to page 7 is stored as "go to 7". The
        // payload must be a JSON string, as get throws on another type.
        bus.addEventListener(NavigationEvent::GO_TO, runtime::Listener::lambda([this](runtime::Event& e) {
            posts.push_back("go to " + e.as<NavigationEvent>()->infoObj.get<std::string>());
        }));
    }
    // Frame numbers are passed as strings, and so is the advance value: empty or "false" means
    // none, "true" the next page, another value such as "7" a page to go to.
    static Json seq(const std::string& target, const std::string& start, const std::string& end, const std::string& advance = "") {
        return {{"target", target}, {"sequenceStart", start}, {"sequenceEnd", end}, {"autoAdvance", advance}};
    }
    // Keeps the order of the clips, so comparing the result with a list checks the sorting as well
    // as the membership.
    static std::vector<std::string> names(const std::vector<std::shared_ptr<runtime::MovieClip>>& clips) {
        std::vector<std::string> out;
        for (const auto& c : clips) out.push_back(c->name());
        return out;
    }
    // Sends the event straight to the clip without hit testing, so position, overlap and
    // visibility play no part in whether the press arrives.
    void press(const std::string& name, const char* type = runtime::MouseEvent::MOUSE_DOWN) {
        runtime::MouseEvent e(type);
        clip(name)->dispatchEvent(e);
    }
    // A trigger that accepts taps is recognised by its mouse-down listener; one that is disabled
    // or used up has none.
    bool pressable(const std::string& name) { return clip(name)->hasEventListener(runtime::MouseEvent::MOUSE_DOWN); }
    void mode(const char* m) { PveConfig::getInstance().setStoryMode(m); }

    // Events in the order they arrived. Dropping a page does not empty it, so tests that build
    // several pages and compare this list clear it for each case.
    Lines posts;
};

TEST_F(Page, GraphicsEntriesAndTheirDirectives) {
    build({{"plain"}, {"cached"}, {"hidden"}, {"two"}, {"VAR_hat_red"}, {"off"}},
          Json{{"graphics", {"plain", "cached#cacheAsBitmap", "hidden#noRender", "two#cacheAsBitmap#x", "VAR_hat_red", "off",
                             "missing"}},
               {"graphicsDirectives", {"", "", "", "", "", "any#noRender"}},
               {"interactiveSequences", {{{"trigger", "VAR_hat_red"}, {"sets", Json::array()}}}}});
    // Four of the seven entries stay off the page: "hidden" by its own directive, "off" by the
    // sixth element of graphicsDirectives, which pairs with it by index, "VAR_hat_red" because no
    // page variable hat is set, and "missing" for want of a clip.
    EXPECT_EQ(names(page->placedClips()), (Lines{"plain", "cached", "two"}));
    EXPECT_TRUE(page->placedClips()[1]->cacheAsBitmap());
    // An entry with a second "#" part does not get its directive applied, yet the clip is still
    // found by the name before the first "#" and placed.
    EXPECT_FALSE(page->placedClips()[2]->cacheAsBitmap());
    // Sorted all the same, placed or not; the missing clip nowhere.
    EXPECT_EQ(names(page->interactionTriggers()), (Lines{"VAR_hat_red"}));
    EXPECT_EQ(names(page->plainClips()), (Lines{"plain", "cached", "hidden", "two", "off"}));
    EXPECT_EQ(page->getNumOfInteractions(), 1);
    // The three placed clips take indices 0 to 2, so the prompt layer lies directly above them at
    // 3.
    EXPECT_EQ(page->getAssetsContainer()->getChildAt(3), page->getPromptLayer());
    EXPECT_FALSE(model->library());
    EXPECT_TRUE(logged("no clip missing"));
}

TEST_F(Page, ACacheTransformIsTheClipsWholeTransformInTheLibrary) {
    build({{"plain"}, {"moved", {}, 120}}, Json{{"graphics", {"plain#cacheAsBitmap", "moved#cacheAsBitmapMatrix"}}});
    ASSERT_EQ(page->placedClips().size(), 2u);
    // Plain bitmap caching leaves the matrix unset; only the matrix directive fills it, and it
    // switches bitmap caching on too.
    EXPECT_FALSE(page->placedClips()[0]->cacheAsBitmapMatrix());
    const auto& cache = page->placedClips()[1]->cacheAsBitmapMatrix();
    ASSERT_TRUE(cache);
    // The clip was put at x 120 in the library, and that offset must come through as the
    // horizontal translation of the cache matrix.
    EXPECT_DOUBLE_EQ(cache->tx, 120);
    EXPECT_TRUE(page->placedClips()[1]->cacheAsBitmap());
}

TEST_F(Page, DebugBuildsCardEveryFoundClipAndShowTheCardsOnRequest) {
    PveConfig::getInstance().setDebugMode(true);
    build({{"owl", Json::array({{{"name", "in"}, {"frame", 2}}, {{"name", "tap"}, {"frame", 6}}}), 40}, {"hidden"}},
          Json{{"graphics", {"owl", "hidden#noRender", "missing"}},
               {"interactiveSequences", {{{"trigger", "owl"}, {"sets", Json::array()}}}}});
    // The flag matters only while the page is being built: the cards made then can still be shown
    // after it is switched off.
    PveConfig::getInstance().setDebugMode(false);
    auto panels = page->getChildByName("infoPanels");
    EXPECT_FALSE(panels) << "hidden until asked for";
    EXPECT_EQ(page->getMovieClipInfo(), "owl\nx: 40 y: 0\n\nFrame 2: in\nFrame 6: tap\n\nhidden\nx: 0 y: 0\nNo frame labels\n\n");
    auto& bus = CentralEventDispatcher::getInstance();
    bus.dispatch<StoryEvent>(StoryEvent::SHOW_INFO_PANELS);
    panels = page->getChildByName("infoPanels");
    ASSERT_TRUE(panels);
    // The panel layer must be the last child, or the page's own clips would cover the cards.
    EXPECT_EQ(page->getChildIndex(panels.get()), page->numChildren() - 1);
    auto* container = dynamic_cast<runtime::DisplayObjectContainer*>(panels.get());
    ASSERT_TRUE(container);
    // Three graphics entries give two cards, since "missing" has no clip to describe.
    ASSERT_EQ(container->numChildren(), 2);
    auto owl = std::dynamic_pointer_cast<InfoPanel>(container->getChildAt(0));
    ASSERT_TRUE(owl);
    EXPECT_EQ(owl->x(), 40);
    // The card holds more than getMovieClipInfo: a line for the interactive sequence and one about
    // components are added to the same clip text.
    EXPECT_EQ(owl->getText(), "owl\nx: 40 y: 0\n\nFrame 2: in\nFrame 6: tap\nInteractive Sequence present\n\nNo components");
    // A clip kept off the page has its card, without the page's lines about it.
    auto hidden = std::dynamic_pointer_cast<InfoPanel>(container->getChildAt(1));
    EXPECT_EQ(hidden->getText(), "hidden\nx: 0 y: 0\nNo frame labels\n\nNo components");
    bus.dispatch<StoryEvent>(StoryEvent::HIDE_INFO_PANELS);
    EXPECT_FALSE(page->getChildByName("infoPanels"));
    // Dispatching after the page is gone checks that it removed its listeners; one left behind
    // would be called on a destroyed page.
    dropPage();
    bus.dispatch<StoryEvent>(StoryEvent::SHOW_INFO_PANELS);  // nobody listens any more
}

TEST_F(Page, APageVariableClipShowsOnlyWhileItsValueIsSet) {
    // The variable has to be set before build, because the placed clips are already decided when
    // it returns. With hat at "red", VAR_hat_red matches by name and value while VAR_hat_blue does
    // not.
    StoryModel::getInstance().addPageVar("hat", "red");
    build({{"VAR_hat_red"}, {"VAR_hat_blue"}}, Json{{"graphics", {"VAR_hat_red", "VAR_hat_blue"}}});
    EXPECT_EQ(names(page->placedClips()), (Lines{"VAR_hat_red"}));
}

TEST_F(Page, TriggersAreComparedWithTheWholeEntry) {
    build({{"t"}, {"b"}}, Json{{"graphics", {"t#cacheAsBitmap", "b"}},
                              {"interactiveSequences", {{{"trigger", "t"}, {"sets", Json::array()}}}},
                              {"buttons", {{{"trigger", "b"}, {"actions", Json::array()}}}}});
    // The trigger "t" is not equal to the entry "t#cacheAsBitmap", so the clip counts as plain.
    // The button's entry has no directive and matches.
    EXPECT_EQ(names(page->plainClips()), (Lines{"t"}));
    EXPECT_EQ(names(page->buttonClips()), (Lines{"b"}));
}

TEST_F(Page, ButtonActionsCallPageOperationsAtOnceOrLater) {
    struct Case {
        const char* name;
        Json action;
        bool onAtOnce;
        bool onLater;
    };
    // The same argument list, holding false, gives opposite results. Run at once, the list itself
    // counts as true and the triggers stay on; run after 0.5 s, its element false is passed and
    // they go off.
    const Case cases[] = {
        {"immediate: the list is one true flag", {{"type", "down"}, {"method", "enableAnimationTriggers"}, {"arguments", {false}}},
         true, true},
        {"delayed: the elements are the arguments",
         {{"type", "down"}, {"method", "enableAnimationTriggers"}, {"arguments", {false}}, {"delay", 0.5}}, true, false},
        {"arguments that are no list", {{"type", "down"}, {"method", "enableAnimationTriggers"}, {"arguments", true}}, true, true},
        {"a method not in the table", {{"type", "down"}, {"method", "destroy"}, {"arguments", Json::array()}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dropPage();
        // In this mode the triggers are live as soon as the page appears, which gives the button
        // action something to switch off.
        mode(StoryMode::READ_IT_MYSELF);
        build({{"t"}, {"b"}}, Json{{"graphics", {"t", "b"}},
                                  {"interactiveSequences", {{{"trigger", "t"}, {"sets", {{{"sequences", {seq("t", "1", "3")}}}}}}}},
                                  {"buttons", {{{"trigger", "b"}, {"actions", {c.action}}}}}});
        page->appear();
        EXPECT_TRUE(pressable("t"));
        press("b");
        EXPECT_EQ(pressable("t"), c.onAtOnce);
        // 600 ms carries the clock past the 500 ms delay, so the delayed action has run by the
        // next check.
        app.step(600);
        EXPECT_EQ(pressable("t"), c.onLater);
    }
}

TEST_F(Page, AnImmediateAppearDoesNothingButADelayedOneRestartsThePage) {
    mode(StoryMode::READ_TO_ME);
    build({{"b"}}, Json{{"graphics", {"b"}},
                       {"buttons", {{{"trigger", "b"},
                                     {"actions", {{{"type", "up"}, {"method", "appear"}, {"arguments", Json::array()}},
                                                  {{"type", "down"}, {"method", "appear"}, {"arguments", Json::array()}, {"delay", 1}}}}}}}});
    // This page is never made to appear by the test itself, so its buttons have to be enabled by
    // hand.
    page->enableButtons(true);
    press("b", runtime::MouseEvent::MOUSE_UP);
    app.step(1100);
    EXPECT_TRUE(posts.empty());
    press("b");
    // 900 ms is still short of the 1 s delay; the next 200 ms bring the total to 1100 and let the
    // action run.
    app.step(900);
    EXPECT_TRUE(posts.empty());
    app.step(200);  // the page appears, and after its pause the narration-less page turns
    app.step(1100);
    EXPECT_EQ(posts, (Lines{NavigationEvent::NEXT}));
}

TEST_F(Page, ReadingModesOnAppear) {
    struct Case {
        const char* mode;
        bool narration;
        Lines postsAfter2s;
        bool triggersAtOnce;
        int narrationClipFrame;  // right after appear
    };
    // Only the first case turns the page: read to me with no narration has nothing to wait for
    // after its pause. In the second, the narration clip jumps straight to frame 4, the end of its
    // sequence, instead of playing.
    const Case cases[] = {
        {StoryMode::READ_TO_ME, false, {NavigationEvent::NEXT}, false, 1},
        {StoryMode::READ_IT_MYSELF, true, {}, true, 4},
        {StoryMode::READ_AND_PLAY, false, {}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        dropPage();
        posts.clear();
        mode(c.mode);
        Json description = {{"graphics", {"n", "t"}},
                            {"backgroundSound", {{"id", "bg"}}},
                            {"interactiveSequences", {{{"trigger", "t"}, {"sets", {{{"sequences", {seq("t", "1", "3")}}}}}}}}};
        if (c.narration) description["intro"] = {{"sequences", {seq("n", "1", "4")}}};
        build({{"n"}, {"t"}}, description);
        // Empties the sound record, so that index 1 below counts from the sounds made by appear.
        takeSounds();
        page->appear();
        EXPECT_EQ(takeSounds().at(1), "background bg");
        EXPECT_EQ(pressable("t"), c.triggersAtOnce);
        EXPECT_EQ(clip("n")->currentFrame(), c.narrationClipFrame);
        // The first step ends the pause after appearing, and the second gives whatever it started
        // time to run.
        app.step(1001);
        app.step(1000);
        EXPECT_EQ(posts, c.postsAfter2s);
    }
}

TEST_F(Page, ReadAndPlayRefusesTapsUntilTheNarrationEnds) {
    mode(StoryMode::READ_AND_PLAY);
    build({{"n", Json::array(), 0, 60}, {"t"}},
          Json{{"graphics", {"n", "t"}},
               {"intro", {{"sequences", {seq("n", "1", "24")}}}},
               {"interactiveSequences", {{{"trigger", "t"}, {"sets", {{{"sequences", {seq("t", "1", "3")}}}}}}}}});
    page->appear();
    EXPECT_TRUE(page->getIsIntroPauseActive());
    // Played directly rather than through a tap, so the return value of playAnimation shows
    // whether the page refuses it.
    auto silent = std::make_shared<InteractiveSequencesModel>(Json{{"sequences", {seq("t", "1", "3")}}});
    EXPECT_FALSE(page->playAnimation(silent));  // intro pause
    app.step(1001);
    EXPECT_FALSE(page->getIsIntroPauseActive());
    EXPECT_TRUE(page->getComponentManager()->getFrameDroppingPlayer()->getIsPlayingNarration());
    EXPECT_FALSE(page->playAnimation(silent));  // narration plays
    EXPECT_FALSE(pressable("t"));
    // 24 frames: 1500 ms, then a tick to see the end.
    for (int i = 0; i < 20; ++i) app.step(100);
    // The loop adds 2000 ms, well past the 1500 ms of narration, and the end must still be
    // announced exactly once.
    EXPECT_EQ(posts, (Lines{StoryEvent::NARRATION_END}));
    EXPECT_TRUE(pressable("t"));
    EXPECT_TRUE(page->playAnimation(silent));
}

TEST_F(Page, TriggerTapsRotateBlocksAndAUsedUpTriggerLetsGo) {
    mode(StoryMode::READ_IT_MYSELF);
    build({{"t"}, {"u"}},
          Json{{"graphics", {"t", "u"}},
               {"interactiveSequences",
                {{{"trigger", "t"},
                  {"sets", {{{"sequences", {seq("t", "1", "2")}}, {"reUse", "false"}}, {{"sequences", {seq("t", "5", "6")}}}}}},
                 {{"trigger", "u"}, {"sets", {{{"sequences", {seq("u", "1", "2")}}, {"reUse", "false"}}}}}}}});
    page->appear();
    // Returns the frame seen right after the press, which tells which block was chosen, then lets
    // four ticks pass so that the two-frame sequence is over before the next tap.
    auto tapAndFinish = [&](const std::string& name) {
        press(name);
        const int started = clip(name)->currentFrame();
        for (int i = 0; i < 4; ++i) app.step(42);
        return started;
    };
    EXPECT_EQ(tapAndFinish("t"), 1);
    // The first block is spent after one play, so the second, starting at frame 5, answers this
    // tap and the next one too.
    EXPECT_EQ(tapAndFinish("t"), 5);
    EXPECT_EQ(tapAndFinish("t"), 5);
    EXPECT_EQ(tapAndFinish("u"), 1);
    EXPECT_TRUE(pressable("u"));
    // Frame 9 is outside the block's range, so a replay would be noticed by the clip jumping back
    // to frame 1.
    clip("u")->gotoAndStop(9);
    press("u");  // used up: the trigger lets go
    EXPECT_FALSE(pressable("u"));
    EXPECT_EQ(clip("u")->currentFrame(), 9);
    // Each trigger is listed once, although "t" was tapped three times and "u" no longer listens.
    EXPECT_EQ(page->getClickClipList(), (Lines{"t", "u"}));
}

TEST_F(Page, AnOwnWayBlockAdvancesOutsideReadToMeAndHoldsTapsMeanwhile) {
    struct Case {
        const char* mode;
        const char* advance;
        bool tapsHeld;
        Lines posts;
    };
    // "false" counts as no auto-advance: it holds no taps and names no page.
    const Case cases[] = {
        {StoryMode::READ_AND_PLAY, "true", true, {NavigationEvent::NEXT}},
        {StoryMode::READ_AND_PLAY, "7", true, {"go to 7"}},
        {StoryMode::READ_AND_PLAY, "false", false, {}},
        {StoryMode::READ_TO_ME, "true", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.advance);
        dropPage();
        posts.clear();
        mode(StoryMode::READ_IT_MYSELF);
        build({{"a"}, {"t"}},
              Json{{"graphics", {"a", "t"}},
                   {"interactiveSequences", {{{"trigger", "t"}, {"sets", {{{"sequences", {seq("t", "1", "3")}}}}}}}}});
        page->appear();
        // The page appears in a mode that enables its triggers, and only then switches to the mode
        // under test, so the tap on "t" always reaches a listener.
        mode(c.mode);
        auto block = std::make_shared<InteractiveSequencesModel>(Json{{"sequences", {seq("a", "1", "4", c.advance)}}});
        ASSERT_TRUE(page->playAnimation(block));
        press("t");
        // If taps are held, the block is still current after the press; otherwise the block of "t"
        // has taken its place.
        EXPECT_EQ(page->getCurrentAnimationModel() == block, c.tapsHeld);
        // Six ticks are enough for frames 1 to 4 of the block, or for the three frames of "t"
        // where that took over.
        for (int i = 0; i < 6; ++i) app.step(42);
        EXPECT_EQ(posts, c.posts);
        EXPECT_FALSE(page->getCurrentAnimationModel());
    }
}

TEST_F(Page, AStalledClipIsSteppedByThePageAndSilentBlocksMayRunBeside) {
    mode(StoryMode::READ_IT_MYSELF);
    build({{"a"}, {"b"}}, Json{{"graphics", {"a", "b"}}});
    page->appear();
    auto own = std::make_shared<InteractiveSequencesModel>(Json{{"sequences", {seq("a", "2", "6")}}});
    auto beside = std::make_shared<InteractiveSequencesModel>(Json{{"sequences", {seq("b", "1", "9")}}});
    ASSERT_TRUE(page->playAnimation(own));
    // The second argument lets the block run next to the page's own one without replacing it as
    // the current model.
    ASSERT_TRUE(page->playAnimation(beside, true));
    EXPECT_EQ(page->getCurrentAnimationModel(), own);
    app.step(42);
    clip("a")->stop();  // the clip stops itself mid-sequence
    const int stalled = clip("a")->currentFrame();
    // The sequence starts at frame 2 and one tick has brought it to 3, so these three ticks step
    // it through 4, 5 and 6.
    for (int tick = 1; tick <= 3; ++tick) {
        app.step(42);
        EXPECT_EQ(clip("a")->currentFrame(), stalled + tick);  // one frame per tick, the clip itself stopped
    }
    app.step(42);  // frame 6 is the end
    EXPECT_FALSE(page->getCurrentAnimationModel());
    // The end of the page's own block leaves the one beside it running: frames 1 to 9 need more
    // than the five ticks given so far.
    EXPECT_TRUE(page->getComponentManager()->getAnimationPlayer()->getAnimationMonitorList().isPlaying("b"));
}

TEST_F(Page, BackgroundDuringTheIntroPauseKeepsTheNarrationFromStarting) {
    mode(StoryMode::READ_AND_PLAY);
    build({{"n"}, {"t"}}, Json{{"graphics", {"n", "t"}},
                              {"intro", {{"sequences", {seq("n", "1", "4")}}}},
                              {"interactiveSequences", {{{"trigger", "t"}, {"sets", {{{"sequences", {seq("t", "1", "3")}}}}}}}}});
    page->appear();
    app.step(500);
    // Going to the background at 500 ms cancels the pause rather than suspending it, so the 1000
    // ms that follow do not start the narration, and neither does coming back.
    page->onGoToBackground();
    EXPECT_FALSE(page->getIsIntroPauseActive());
    app.step(1000);
    page->onReturnFromBackground();
    EXPECT_FALSE(page->getComponentManager()->getFrameDroppingPlayer()->getIsPlaying());
    EXPECT_FALSE(page->getHasNarrationPlayed());
    // Completion without a narration having played announces nothing, but it still opens the
    // triggers for taps.
    page->onNarrationComplete();
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(pressable("t"));
}

// Counts the releases that reach it.
class DropCounter : public ComponentBase {
public:
    DropCounter(ComponentManager& host, const std::shared_ptr<ComponentModel>& entry, const std::shared_ptr<runtime::MovieClip>& clip,
                int& drops)
        : ComponentBase(&host, entry, clip), _drops(drops) {
        setComponentName(ComponentList::DRAGGABLE_COMPONENT);
    }
    void drop(runtime::Event&) override { ++_drops; }

private:
    // Refers to the test's own counter, so all instances add to one total. That counter has to
    // outlive the last release they receive.
    int& _drops;
};

TEST_F(Page, AReleaseOverAnyPlacedClipReachesEveryDraggable) {
    int drops = 0;
    // Stands in for the real draggable, so the page creates counters through its normal component
    // path.
    ComponentList::registerMaker(ComponentList::DRAGGABLE_COMPONENT,
                                 [&drops](ComponentManager& host, const std::shared_ptr<ComponentModel>& entry,
                                          const std::shared_ptr<runtime::MovieClip>& clip) {
                                     return std::unique_ptr<ComponentBase>(std::make_unique<DropCounter>(host, entry, clip, drops));
                                 });
    build({{"d"}, {"e"}, {"other"}},
          Json{{"graphics", {"d", "e", "other"}},
               {"interactiveComponents", {{{"target", "d"}, {"components", {{{"name", "Draggable"}}}}},
                                          {{"target", "e"}, {"components", {{{"name", "Draggable"}}}}}}}});
    press("other", runtime::MouseEvent::MOUSE_UP);
    // The release happened over a clip that is no draggable itself; one call to each of the two
    // draggables makes 2.
    EXPECT_EQ(drops, 2);
    EXPECT_EQ(names(page->componentTargets()), (Lines{"d", "e"}));
    // The registered maker holds a reference to this function's local counter, so it must be
    // replaced before the function returns.
    ComponentList::registerMaker(ComponentList::DRAGGABLE_COMPONENT, nullptr);
}

TEST_F(Page, ATransitionCaptureLeavesTheVideoOutAndPutsItBack) {
    // The capture takes its size from the viewport, so a small one is set before the page is
    // built.
    AppDimensions::getInstance().setVIEWPORT_WIDTH(40);
    AppDimensions::getInstance().setVIEWPORT_HEIGHT(30);
    build({{"a"}, {"Video"}, {"b"}}, Json{{"graphics", {"a", "Video", "b"}}});
    clip("a")->gotoAndStop(5);
    auto capture = page->prepareTransition(false);
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->width(), 40);
    // The video must return to index 1, between "a" and "b"; adding it back at the end would put
    // it above "b".
    EXPECT_EQ(page->getAssetsContainer()->getChildAt(1)->name(), "Video");
    // The clip was left at frame 5, so frame 1 shows that preparing the transition rewinds it.
    EXPECT_EQ(clip("a")->currentFrame(), 1);
}

TEST_F(Page, AWordTapEndsTheOwnSequenceUnlessItAdvances) {
    struct Case {
        const char* advance;
        bool keepsPlaying;
    };
    for (const Case& c : {Case{"true", true}, Case{"", false}, Case{"false", false}}) {
        SCOPED_TRACE(c.advance);
        dropPage();
        mode(StoryMode::READ_AND_PLAY);
        build({{"a"}}, Json{{"graphics", {"a"}}});
        auto block = std::make_shared<InteractiveSequencesModel>(Json{{"sequences", {seq("a", "1", "8", c.advance)}}});
        // The page has not appeared, so there is no intro pause or narration to make it refuse the
        // block.
        ASSERT_TRUE(page->playAnimation(block));
        // Drops what starting the block recorded, so the front entry below belongs to the word
        // tap.
        takeSounds();
        page->wordClicked("Owl");
        EXPECT_EQ(page->getCurrentAnimationModel() == block, c.keepsPlaying);
        EXPECT_EQ(takeSounds().front(), "no advance");
    }
}

}  // namespace

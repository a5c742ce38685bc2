/*
 * Checks how a story page plays its sequences, both with the player that follows a clip's own
 * frames and with the one that follows the clock. The fixture builds a small page, starts blocks
 * on it, and then moves a clip by hand or steps the app's clock while listeners on the shared
 * event bus record what is posted. Both players work on the monitor list that the animation player
 * exposes, so a sequence started by the clock can be ended through the other player.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/PageFixture.h"
#include "story/components/AnimationPlayerComponent.h"
#include "story/components/ComponentBase.h"
#include "story/components/ComponentManager.h"
#include "story/components/IntroPlayerComponent.h"
#include "story/events/NavigationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/model/InteractiveSequencesModel.h"
#include "runtime/events/MouseEvent.h"
#include "story/model/enumerators/StoryMode.h"

using namespace story;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

class PagePlayers : public storytest::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        auto& bus = CentralEventDispatcher::getInstance();
        // Tests compare the whole recorded list, so a missing, doubled or swapped event fails
        // them.
        for (const char* type : {StoryEvent::NARRATION_END, StoryEvent::END_FRAME_REACHED, NavigationEvent::NEXT})
            bus.addEventListener(type, runtime::Listener::lambda([this, type](runtime::Event&) { posts.push_back(type); }));
        bus.addEventListener(StoryEvent::NARRATION_UPDATE, runtime::Listener::lambda([this](runtime::Event& e) {
            updates.push_back(e.as<StoryEvent>()->infoObj.get<std::int64_t>());
        }));
    }
    // Both clips need at least 48 frames, because the timed tests run sequences from 1 to 48 and
    // read the frame the clip stands on.
    void page48() {
        build({{"a", Json::array(), 0, 60}, {"b", Json::array(), 0, 60}}, Json{{"graphics", {"a", "b"}}});
    }
    static std::shared_ptr<InteractiveSequencesModel> block(Json sequences, Json sounds = Json::array(), bool narration = false) {
        auto b = std::make_shared<InteractiveSequencesModel>(Json{{"sequences", sequences}, {"sounds", sounds}});
        b->setIsNarration(narration);
        return b;
    }
    static Json seq(const std::string& target, const std::string& start, const std::string& end) {
        return {{"target", target}, {"sequenceStart", start}, {"sequenceEnd", end}};
    }
    // The players are looked up through the current page on each call, so tests that drop and
    // rebuild the page in a loop do not hold on to an earlier page's manager.
    ComponentManager& host() { return *page->getComponentManager(); }
    IntroPlayerComponent& timed() { return *host().getFrameDroppingPlayer(); }
    AnimationPlayerComponent& player() { return *host().getAnimationPlayer(); }

    Lines posts;
    std::vector<std::int64_t> updates;
};

TEST(AllowPrevious, ForcePlayOutranksAllowPreviousAndOtherTextsKeepTheDefault) {
    struct Case {
        const char* name;
        Json block;
        bool def;
        bool expected;
    };
    // A forcePlay text that is not empty decides alone: "TRUE" gives true, and "maybe" gives the
    // default even though allowPreviousToPlay says "true" beside it. Only an empty or absent
    // forcePlay lets allowPreviousToPlay speak. Letter case does not matter, and without a block
    // the default is returned.
    const Case cases[] = {
        {"force in capitals wins", {{"forcePlay", "TRUE"}, {"allowPreviousToPlay", "false"}}, false, true},
        {"odd force keeps the default", {{"forcePlay", "maybe"}, {"allowPreviousToPlay", "true"}}, false, false},
        {"allow previous in mixed case", {{"allowPreviousToPlay", "FaLsE"}}, true, false},
        {"allow previous true", {{"allowPreviousToPlay", "true"}}, false, true},
        {"empty force reads allow previous", {{"forcePlay", ""}, {"allowPreviousToPlay", "true"}}, false, true},
        {"nothing given", Json::object(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComponentBase::allowPreviousToPlay(&c.block, c.def), c.expected);
    }
    EXPECT_TRUE(ComponentBase::allowPreviousToPlay(nullptr, true));
}

TEST_F(PagePlayers, FreshBlocksTakeThePageIdAndKeptIdsStay) {
    page48();
    auto fresh = block(Json::array());
    auto kept = block(Json::array());
    kept->setUniqueID(7);
    ComponentBase component(&host());
    component.checkInteractionUniqueID(*fresh);
    component.checkInteractionUniqueID(*kept);
    EXPECT_EQ(fresh->uniqueID(), 1);
    EXPECT_EQ(kept->uniqueID(), 7);
    // The page's counter went from 1 to 2, so the block that already had id 7 used up no number.
    EXPECT_EQ(page->getCurrentAnimationID(), 2);
}

TEST_F(PagePlayers, APageSequenceFindsItsClipByNameAndStorySoundLabelsGoToTheChannels) {
    build({{"a", Json::array({{{"name", "sound:boing"}, {"frame", 3}}})}}, Json{{"graphics", {"a"}}});
    // No clip is called "ghost", so that sequence is skipped and only one monitor is made, without
    // stopping the sequence for "a".
    player().playAnimation(block(Json::array({seq("a", "1", "5"), seq("ghost", "1", "5")})));
    EXPECT_EQ(player().getAnimationMonitorList().getLength(), 1);
    EXPECT_TRUE(clip("a")->isPlaying());
    clip("a")->gotoAndStop(3);
    // Sounds recorded so far are taken out first, so the next comparison sees only what the step
    // over frame 3 plays. The "sound:" prefix is cut off before the name reaches the channels.
    takeSounds();
    app.step(10);
    EXPECT_EQ(takeSounds(), (Lines{"play boing"}));
}

TEST_F(PagePlayers, TheEndOfANarrationTurnsThePageInReadToMeAndElseTellsThePage) {
    struct Case {
        const char* mode;
        const char* autoAdvance;
        Lines posts;
        bool plainTapsOpened;
    };
    const Case cases[] = {
        {StoryMode::READ_TO_ME, "", {StoryEvent::END_FRAME_REACHED, NavigationEvent::NEXT}, false},
        // The sequence's own advance turns the page once, not twice.
        {StoryMode::READ_TO_ME, "true", {StoryEvent::END_FRAME_REACHED, NavigationEvent::NEXT}, false},
        {StoryMode::READ_TO_ME, "false", {StoryEvent::END_FRAME_REACHED, NavigationEvent::NEXT}, false},
        {StoryMode::READ_AND_PLAY, "", {StoryEvent::END_FRAME_REACHED, StoryEvent::NARRATION_END}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " autoAdvance " + c.autoAdvance);
        dropPage();
        PveConfig::getInstance().setStoryMode(c.mode);
        // "p" takes no part in the sequence. It stands for the page's plain clips, whose tap
        // listeners are expected only when the narration's end is told to the page instead of
        // turning it.
        build({{"a"}, {"p"}}, Json{{"graphics", {"a", "p"}}});
        // Building the page may already post events, and the comparison below must hold only those
        // of the narration's end.
        posts.clear();
        Json sequence = seq("a", "1", "4");
        sequence["autoAdvance"] = c.autoAdvance;
        player().playAnimation(block(Json::array({sequence}), Json::array(), true));
        // The clip is put on its end frame by hand, and the following step lets the player notice
        // it.
        clip("a")->gotoAndStop(4);
        app.step(10);
        EXPECT_EQ(posts, c.posts);
        EXPECT_EQ(clip("p")->hasEventListener(runtime::MouseEvent::MOUSE_DOWN), c.plainTapsOpened);
    }
}

TEST_F(PagePlayers, TimeDrivenOffsetsFollowTheClockAndTheSequenceEndsAfterItsLastFrame) {
    page48();
    // The lengths fit 24 frames a second plus 500 ms, cut to whole milliseconds: 48 frames give
    // 2000 + 500, and 10 frames give 416.67 + 500, so 916.
    EXPECT_EQ(IntroPlayerComponent::lengthMils(48), 2500);
    EXPECT_EQ(IntroPlayerComponent::lengthMils(10), 916);
    timed().startFrameDropping(block(Json::array({seq("a", "1", "48")})));
    const double t0 = app.clock().nowMs();
    // Steps by what is left up to a time counted from the start, so the times below are absolute
    // and do not add up.
    auto stepTo = [&](double ms) { app.step(t0 + ms - app.clock().nowMs()); };
    stepTo(1000);
    EXPECT_EQ(clip("a")->currentFrame(), 20);  // offset 19
    // The offset is the elapsed share of the length times the frame count, rounded down. 2447 * 48
    // / 2500 is 46.98, so offset 46 and frame 47; one millisecond later it is 47.002 and frame 48.
    stepTo(2447);
    EXPECT_EQ(clip("a")->currentFrame(), 47);
    stepTo(2448);
    EXPECT_EQ(clip("a")->currentFrame(), 48);
    EXPECT_TRUE(posts.empty());
    // Frame 48 is shown from 2448 ms, but the end is posted only once the full 2500 ms have
    // passed.
    stepTo(2501);
    EXPECT_EQ(posts, (Lines{StoryEvent::END_FRAME_REACHED}));
    EXPECT_FALSE(player().getAnimationMonitorList().hasLiveMonitors());
}

TEST_F(PagePlayers, CuesPlayOnTimeOrLateAndOneLateCuePerStep) {
    struct Case {
        const char* name;
        double firstStep;
        Lines firstSounds;
        int firstFrame;
        Lines secondSounds;  // after a further 10 ms
    };
    const Case cases[] = {
        {"start cue on the first step", 1, {"play s1", "play s1b"}, 1, {"play s5"}},
        {"late cue pulls the picture back", 120, {"play s1"}, 1, {"play s5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dropPage();
        page48();
        timed().startFrameDropping(block(Json::array({seq("a", "1", "48")}),
                                         Json::array({{{"id", "s1"}, {"start", "1"}}, {{"id", "s1b"}, {"start", "1"}},
                                                      {{"id", "s5"}, {"start", "2"}}})));
        takeSounds();
        app.step(c.firstStep);
        EXPECT_EQ(takeSounds(), c.firstSounds);
        EXPECT_EQ(clip("a")->currentFrame(), c.firstFrame);
        app.step(60);
        EXPECT_EQ(takeSounds(), c.secondSounds);
    }
}

TEST_F(PagePlayers, PausingHoldsOffsetsAndResumingGoesOnFromThere) {
    page48();
    timed().startFrameDropping(block(Json::array({seq("a", "1", "48")}), Json::array(), true));
    app.step(1000);
    EXPECT_EQ(clip("a")->currentFrame(), 20);
    timed().setIsPaused(true);
    // The 3000 ms spent paused must not count: with them the play time would be past the 2500 ms
    // length and the sequence would have ended.
    app.step(3000);
    EXPECT_EQ(clip("a")->currentFrame(), 20);
    timed().setIsPaused(false);
    app.step(500);  // 1500 ms of play: offset 28
    EXPECT_EQ(clip("a")->currentFrame(), 29);
    EXPECT_TRUE(timed().getIsPlayingNarration());
}

TEST_F(PagePlayers, ANarrationThatStartsLateStepsThePicturesBackToItsCue) {
    page48();
    timed().startFrameDropping(
        block(Json::array({seq("a", "1", "48")}), Json::array({{{"id", "p2-NAR-1"}, {"start", "1"}}}), true));
    takeSounds();
    app.step(1);
    EXPECT_EQ(takeSounds(), (Lines{"play p2-NAR-1"}));
    app.step(799);
    EXPECT_EQ(clip("a")->currentFrame(), 16);
    // At 800 ms of play the clip has reached offset 15. The event says that the voice begins only
    // now, so the play time falls back to the cue's 1 ms and the next 100 ms give 101 * 48 / 2500
    // = 1.94, offset 1.
    StoryEvent started(StoryEvent::NARRATION_STARTED, Json{{"length", 1000}});
    CentralEventDispatcher::getInstance().dispatchEvent(started);
    app.step(100);  // 101 ms after the cue: offset 1
    EXPECT_EQ(clip("a")->currentFrame(), 2);
    EXPECT_TRUE(updates.empty());  // no channel came with the event
}

TEST_F(PagePlayers, TheNarrationFlagFollowsTheFirstLiveMonitorAndStopEndsEverything) {
    page48();
    timed().startFrameDropping(block(Json::array({seq("b", "1", "48")})));
    // The second argument leaves the sequence for "b" running. Its monitor is first in the list
    // and belongs to no narration, so the flag stays false until that sequence is killed.
    timed().startFrameDropping(block(Json::array({seq("a", "1", "48")}), Json::array(), true), true);
    EXPECT_TRUE(timed().getIsPlaying());
    EXPECT_FALSE(timed().getIsPlayingNarration());
    player().killSequence("b");
    EXPECT_TRUE(timed().getIsPlayingNarration());
    timed().stopFrameDropping();
    EXPECT_FALSE(timed().getIsPlaying());
    // No time was stepped, so stopping itself moves the clip to the last frame of its sequence.
    EXPECT_EQ(clip("a")->currentFrame(), 48);
    EXPECT_FALSE(player().getAnimationMonitorList().hasLiveMonitors());
}

}  // namespace

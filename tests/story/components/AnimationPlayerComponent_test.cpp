/*
 * Steps an animation player by hand against ten-frame clips and checks which frame each clip rests
 * on, which monitors stay alive and what gets posted. The fixture listens on the central event
 * dispatcher and turns each event it hears into a short line of text, so a test can compare both
 * content and order. A typical test starts a clip through a one-sequence block, moves the clip
 * with gotoAndStop, ticks the player with updateWithFrameNum, then takes the posted lines. Nothing
 * advances a clip between ticks, so the frame a tick sees is the one the test or the player last
 * set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/StoryTestSupport.h"
#include "runtime/core/Application.h"
#include "runtime/display/MovieClip.h"
#include "story/components/AnimationPlayerComponent.h"
#include "story/events/AudioEvent.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/NavigationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/model/InteractiveSequencesModel.h"

using namespace story;
using Json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

namespace {

// Clips stand still here: each test puts them on frames by hand and steps
// the player itself, so every tick is exact.
class AnimationPlayerComponentTest : public storytest::StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        auto& bus = CentralEventDispatcher::getInstance();
        // These listeners append to one shared list in order of arrival, so comparing that list
        // also checks the order between different kinds of event.
        bus.addEventListener(StoryEvent::FRAME_LABEL_NOTICE, runtime::Listener::lambda([this](runtime::Event& e) {
            auto& info = e.as<StoryEvent>()->infoObj;
            posts.push_back("label " + info["name"].get<std::string>() + " " + info["frameLabel"].get<std::string>());
        }));
        bus.addEventListener(StoryEvent::END_FRAME_REACHED, runtime::Listener::lambda([this](runtime::Event& e) {
            posts.push_back("end " + e.as<StoryEvent>()->infoObj["frameLabel"].get<std::string>());
        }));
        bus.addEventListener(AudioEvent::PLAY_MAIN_APP_SOUND, runtime::Listener::lambda([this](runtime::Event& e) {
            posts.push_back("sound " + e.as<AudioEvent>()->parameters["audio"].get<std::string>());
        }));
        bus.addEventListener(NavigationEvent::NEXT, runtime::Listener::lambda([this](runtime::Event&) { posts.push_back("next"); }));
        bus.addEventListener(NavigationEvent::GO_TO, runtime::Listener::lambda([this](runtime::Event& e) {
            posts.push_back("go to " + e.as<NavigationEvent>()->infoObj.get<std::string>());
        }));
    }
    void TearDown() override {
        // The player goes first, while the dispatcher and the other singletons still exist; the
        // base TearDown then takes those down.
        player.destroy();
        StoryTest::TearDown();
    }

    // Ten frames: "idle" 1, "popup" 2, "sound:pop" 3, "loop:idle" 6, "end" 8.
    static std::shared_ptr<runtime::MovieClip> clip(const std::string& name) {
        runtime::Timeline t;
        t.totalFrames = 10;
        t.labels = {{"idle", 1}, {"popup", 2}, {"sound:pop", 3}, {"loop:idle", 6}, {"end", 8}};
        t.finalize();
        auto c = runtime::MovieClip::create(std::make_shared<const runtime::Timeline>(std::move(t)));
        c->setName(name);
        return c;
    }
    static std::shared_ptr<InteractiveSequencesModel> block(const std::string& target, const std::string& start,
                                                            const std::string& end, const std::string& autoAdvance = "",
                                                            Json extra = Json::object()) {
        // Starting from the extra data puts keys such as "sounds" beside "sequences" in the same
        // block. A "sequences" key in the extra data would be overwritten.
        Json data = extra;
        data["sequences"] = Json::array({{{"target", target}, {"sequenceStart", start}, {"sequenceEnd", end}, {"autoAdvance", autoAdvance}}});
        return std::make_shared<InteractiveSequencesModel>(data);
    }
    // Empties the list as it returns it, so each check sees only what was posted since the last
    // take.
    Lines take() { return std::exchange(posts, {}); }

    AnimationPlayerComponent player;
    Lines posts;
};

TEST_F(AnimationPlayerComponentTest, LabelledFramesAndSoundLabelsAreReportedOnEveryTick) {
    auto icon = clip("icon");
    player.playAnimation(block("icon", "popup", "end"), icon, false);
    EXPECT_EQ(icon->currentFrame(), 2);
    EXPECT_TRUE(icon->isPlaying());
    icon->gotoAndStop("sound:pop");
    // The clip stays on frame 3 for all three ticks, and each tick posts the sound and then the
    // label again: reports follow ticks, not frame changes.
    for (int i = 0; i < 3; ++i) player.updateWithFrameNum();
    EXPECT_EQ(take(), (Lines{"sound pop", "label icon sound:pop", "sound pop", "label icon sound:pop", "sound pop",
                             "label icon sound:pop"}));
    // Frame 4 carries no label, so the tick posts nothing, yet the monitor still records the
    // frame, as text.
    icon->gotoAndStop(4);
    player.updateWithFrameNum();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(player.getAnimationMonitorList().getAnimationMonitors()->front()->currentFrame(), "4");
}

TEST_F(AnimationPlayerComponentTest, EndsAreReachedByLabelOrByFrameNumber) {
    struct Case {
        const char* end;
        int endFrame;  // 0: never by frame
    };
    // "end" is a label on frame 8. "4" matches no label and is taken as a frame number. "-1" and
    // "nowhere" match neither within the ten frames, so endedOn stays 0.
    const Case cases[] = {{"end", 8}, {"4", 4}, {"-1", 0}, {"nowhere", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        auto icon = clip("icon");
        player.playAnimation(block("icon", "idle", c.end), icon, false);
        int endedOn = 0;
        // Stops at the first frame that ends the sequence. For "4", frames 1 to 3 leave the
        // monitor playing and frame 4 ends it, so endedOn is 4.
        for (int f = 1; f <= 10 && !endedOn; ++f) {
            icon->gotoAndStop(f);
            player.updateWithFrameNum();
            if (!player.getAnimationMonitorList().isPlaying("icon")) endedOn = f;
        }
        EXPECT_EQ(endedOn, c.endFrame);
        if (c.endFrame) {
            // Only the last line is compared, because labelled frames passed on the way, such as
            // "idle" and "popup", have posted lines of their own.
            EXPECT_EQ(take().back(), std::string("end ") + c.end);
            EXPECT_EQ(icon->currentFrame(), c.endFrame);
            EXPECT_FALSE(icon->isPlaying());
        }
        // Every case reuses the name "icon", and a name still being watched is not started again,
        // so the list must be emptied. The take then drops lines left by cases that never end.
        player.killAnimationMonitors();
        take();
    }
}

TEST_F(AnimationPlayerComponentTest, ALoopEndRestsOnItsLabelAndKeepsWatching) {
    auto icon = clip("icon");
    player.playAnimation(block("icon", "idle", "loop:idle"), icon, false);
    // The end label sits on frame 6; the part after "loop:" names the label to return to, so the
    // clip comes to rest on "idle", frame 1. No "end" line is posted and the monitor stays live.
    icon->gotoAndStop("loop:idle");
    player.updateWithFrameNum();
    EXPECT_EQ(icon->currentFrame(), 1);
    EXPECT_FALSE(icon->isPlaying());
    EXPECT_EQ(take(), (Lines{"label icon loop:idle"}));
    EXPECT_TRUE(player.getAnimationMonitorList().isPlaying("icon"));

    // A watched clip is not started again.
    player.playAnimation(block("icon", "popup", "end"), icon, false);
    // A restart would have moved the clip to "popup", frame 2.
    EXPECT_EQ(icon->currentFrame(), 1);
    EXPECT_EQ(player.getAnimationMonitorList().getLength(), 1);
}

TEST_F(AnimationPlayerComponentTest, OneSequenceEndsPerTickAndAsksForNavigation) {
    struct Case {
        const char* autoAdvance;
        Lines posts;
    };
    // "true" asks for the next page, other text is passed on as the target to go to, and both an
    // empty string and "false" ask for nothing. Navigation is posted after the end notice.
    const Case cases[] = {
        {"true", {"label a end", "end end", "next"}},
        {"page-4", {"label a end", "end end", "go to page-4"}},
        {"", {"label a end", "end end"}},
        {"false", {"label a end", "end end"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoAdvance);
        auto a = clip("a");
        auto b = clip("b");
        player.playAnimation(block("a", "idle", "end", c.autoAdvance), a, false);
        player.playAnimation(block("b", "idle", "end"), b, false);
        // Both clips are on their end frame before the first tick, yet that tick ends only a; b
        // has to wait for the second. Ended monitors keep their slots, so the length is still 2
        // afterwards.
        a->gotoAndStop("end");
        b->gotoAndStop("end");
        player.updateWithFrameNum();
        EXPECT_EQ(take(), c.posts);
        EXPECT_TRUE(player.getAnimationMonitorList().isPlaying("b"));
        player.updateWithFrameNum();
        EXPECT_EQ(take(), (Lines{"label b end", "end end"}));
        EXPECT_EQ(player.getAnimationMonitorList().getLength(), 2);
        player.killAnimationMonitors();
    }
}

TEST_F(AnimationPlayerComponentTest, AnEndListenerMayStartTheClipAgain) {
    auto icon = clip("icon");
    // This listener runs inside the tick that ends the sequence. The restart works only if the old
    // monitor no longer counts as playing by then, and the rest of the tick must leave the new one
    // alone. Frame 1 instead of 8 shows both.
    CentralEventDispatcher::getInstance().addEventListener(
        StoryEvent::END_FRAME_REACHED,
        runtime::Listener::lambda([&](runtime::Event&) { player.playAnimation(block("icon", "idle", "loop:idle"), icon, false); }));
    player.playAnimation(block("icon", "popup", "end"), icon, false);
    icon->gotoAndStop("end");
    player.updateWithFrameNum();
    EXPECT_TRUE(player.getAnimationMonitorList().isPlaying("icon"));
    EXPECT_EQ(icon->currentFrame(), 1);
}

TEST_F(AnimationPlayerComponentTest, KillsStopClipsAndEmptySlots) {
    auto a = clip("a");
    auto b = clip("b");
    player.playAnimation(block("a", "popup", "end"), a, false);
    player.playAnimation(block("b", "popup", "end"), b, false);
    auto& list = player.getAnimationMonitorList();
    // Killing one sequence sends its clip from frame 2 to its end label, frame 8, and stops it
    // there. The slot remains, so the length stays 2 while "a" no longer counts as playing.
    player.killSequence("a");
    EXPECT_EQ(a->currentFrame(), 8);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(list.getLength(), 2);
    EXPECT_FALSE(list.isPlaying("a"));
    EXPECT_TRUE(list.isPlaying("b"));
    player.killSequence("nobody");

    auto other = std::make_shared<ComponentAnimationMonitor>("end", "idle", b, nullptr);
    // With the third argument true, the new monitor takes over the slot of the live "b"; without
    // it, a name that is still playing is refused. Neither call adds a slot.
    EXPECT_TRUE(list.addMonitor("b", other, true));
    EXPECT_FALSE(list.addMonitor("b", other));
    EXPECT_EQ(list.getLength(), 2);

    // By default, killing all monitors stops a clip where it stands, here frame 4, and empties the
    // list. With AtEnd the clip is first sent to its end label, frame 8.
    b->gotoAndPlay(4);
    player.killAnimationMonitors();
    EXPECT_EQ(b->currentFrame(), 4);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(list.getLength(), 0);

    player.playAnimation(block("b", "popup", "end"), b, false);
    player.killAnimationMonitors(AnimationMonitorList::Stop::AtEnd);
    EXPECT_EQ(b->currentFrame(), 8);
}

TEST_F(AnimationPlayerComponentTest, StartsWaitForCuesOrAreLoggedWhenMissing) {
    auto icon = clip("icon");
    // The third argument is left at its default here, and the block has a sound cue: the clip
    // moves to its start frame but does not play. The other tests pass false to start at once.
    player.playAnimation(block("icon", "popup", "end", "", Json{{"sounds", Json::array({{{"id", "s1"}, {"start", "2"}}})}}), icon);
    EXPECT_EQ(icon->currentFrame(), 2);
    EXPECT_FALSE(icon->isPlaying());
    player.killAnimationMonitors();

    // A missing start label is logged but does not cancel the sequence: the monitor is still
    // added.
    player.playAnimation(block("icon", "missing", "end"), icon, false);
    EXPECT_TRUE(logged("cannot go to frame \"missing\""));
    EXPECT_TRUE(player.getAnimationMonitorList().isPlaying("icon"));
    player.killAnimationMonitors();

    // Without a page there is no clip but the one handed over.
    player.playAnimation(block("icon", "popup", "end"));
    EXPECT_EQ(player.getAnimationMonitorList().getLength(), 0);
    EXPECT_TRUE(logged("no clip for the sequence of icon"));
}

TEST_F(AnimationPlayerComponentTest, AGoneClipIsPassedOver) {
    auto icon = clip("icon");
    player.playAnimation(block("icon", "popup", "end"), icon, false);
    // Drops the test's own reference while the clip rests on "popup". Were the clip still alive,
    // the tick would post that label, so the empty list shows that the player does not keep clips
    // alive.
    icon.reset();
    player.updateWithFrameNum();
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(player.getAnimationMonitorList().hasLiveMonitors());
}

}  // namespace

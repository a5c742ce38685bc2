/*
 * Drives the SoundController singleton with files written for the test and checks which channels
 * it holds and which events reach the bus. A play call starts a file load that answers later, so a
 * test calls loads() before it looks at channels, and then moves playback forward with app.step,
 * in milliseconds. Narration, background loop, short sounds and the word being read are held
 * separately and follow different rules on pause, repeat and stop. The controller outlives a
 * single test, so the fixture gives it a new story folder each time, and tests that run several
 * rounds call reset between them.
 */
#include "story/sound/SoundController.h"

#include <fstream>

#include "runtime/sound/SoundTestSupport.h"
#include "story/StoryTestSupport.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/PlaybackEngineApplicationEvent.h"
#include "story/events/StoryEvent.h"
#include "story/utils/SystemSleepUtils.h"
#include "support/RunLoop.h"
#include "support/TempFolder.h"

using namespace story;
using runtime::SoundChannel;

namespace {

// One event as the bus delivered it. The sleep events leave the channel null, and a length of -1
// means that the event carried none, which no real sound length can be confused with.
struct Heard {
    std::string type;
    std::shared_ptr<SoundChannel> channel;
    double length = -1;
};

// A story folder of silent WAV files under .mp3 names, the dummy audio
// driver on the manual clock, and a recorder of the bus events the sound
// channels post.
class SoundControllerTest : public storytest::StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        sounds.setBaseAssetsPath(tmp.path().string() + "/");
        for (const char* type : {StoryEvent::NARRATION_STARTED, StoryEvent::NARRATION_CHANNEL,
                                 PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE,
                                 PlaybackEngineApplicationEvent::SYSTEM_SLEEP_NORMAL}) {
            bus().addEventListener(type, runtime::Listener::function(this, type, [this](runtime::Event& e) {
                Heard h;
                h.type = e.type();
                if (auto* s = dynamic_cast<StoryEvent*>(&e)) {
                    // The channel is looked up under its own name first and otherwise under the
                    // event's general reference, so one recorder can read both kinds of narration
                    // event.
                    h.channel = s->refs.get<SoundChannel>(s->refs.has("soundChannel") ? "soundChannel" : EventRefs::SELF);
                    // The test for an object comes first because value() of nlohmann::json throws
                    // on other types.
                    if (s->infoObj.is_object()) h.length = s->infoObj.value("length", -1.0);
                }
                heard.push_back(h);
            }));
            types.emplace_back(type);
        }
    }
    void TearDown() override {
        // The listener is identified by its owner and event type, so the callback can be null
        // here. It has to go before the fixture does, since the registered callback captures this
        // and writes to heard.
        for (const auto& type : types) bus().removeEventListener(type, runtime::Listener::function(this, type, nullptr));
        StoryTest::TearDown();
    }
    static CentralEventDispatcher& bus() { return CentralEventDispatcher::getInstance(); }

    void file(const std::string& name, int ms) {
        auto bytes = soundtest::wav(ms);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test can ask for it to be loaded.
        std::ofstream(tmp / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Lets every file load answer, without moving the clock.
    void loads() {
        ASSERT_TRUE(testsupport::runUntil(app, [this] { return sounds.loadsInFlight() == 0; }));
    }
    int count(const std::string& type) const {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.type == type; }));
    }

    // Members are built in the order of declaration, so the application with its manual clock
    // exists before the controller is fetched below. Time moves when a test steps it, which keeps
    // the positions exact to about a millisecond.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    testsupport::TempFolder tmp;
    SoundController& sounds = SoundController::getInstance();
    std::vector<Heard> heard;
    std::vector<std::string> types;
};

TEST_F(SoundControllerTest, SoundIdsMapToFilesOfTheStoryFolder) {
    struct Case {
        // An id gets ".mp3" unless it already ends in it. The id "VAR_" stands for the page
        // variables: with none set it stays as it is, and with colour=red it becomes
        // "VAR_colour_red".
        const char* id;
        // The name is checked after the variables are filled in. That is why the last row is
        // refused, although its id is the same as in the accepted rows.
        std::vector<std::pair<std::string, std::string>> vars;
        const char* file;
    };
    const Case cases[] = {
        {"p3_NAR_1", {}, "p3_NAR_1.mp3"},
        {"hello.mp3", {}, "hello.mp3"},
        {"VAR_", {}, "VAR_.mp3"},
        {"VAR_", {{"colour", "red"}}, "VAR_colour_red.mp3"},
        // Ids that are paths name no file: nothing is loaded.
        {"../../secret", {}, nullptr},
        {"sub/page", {}, nullptr},
        {"VAR_", {{"colour", "../x"}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case's page variables go with its own story model.
        testsupport::AttachedSince eachCase;
        for (const auto& [name, value] : c.vars) StoryModel::getInstance().addPageVar(name, value);
        if (!c.file) {
            EXPECT_EQ(sounds.soundPath(c.id), "");
            // Both ways of playing are tried. That no load is in flight afterwards shows that the
            // id is turned down before a file is opened.
            sounds.playSound(c.id);
            sounds.playBackgroundSound(c.id);
            EXPECT_EQ(sounds.loadsInFlight(), 0);
            continue;
        }
        EXPECT_EQ(sounds.soundPath(c.id), tmp.path().string() + "/" + c.file);
    }
}

TEST_F(SoundControllerTest, ANarrationIsAnnouncedHeldAloneAndKeepsAwakeOnlyInReadAndPlay) {
    struct Case {
        const char* mode;
        int keepAwake;
    };
    file("p1_NAR_1.mp3", 1000);
    file("p1_NAR_2.mp3", 1000);
    for (const Case c : {Case{"1", 1}, Case{"0", 0}, Case{"2", 0}}) {
        SCOPED_TRACE(c.mode);
        heard.clear();
        // A narration still held from the round before would cause the next one to be dropped, so
        // each round starts from a reset controller.
        sounds.reset();
        PveConfig::getInstance().setStoryMode(c.mode);
        sounds.playSound("p1_NAR_1");
        loads();
        ASSERT_EQ(count(StoryEvent::NARRATION_STARTED), 1);
        // Taking the first recorded event also pins the order: the start of the narration is
        // announced before the keep-awake event, which has no channel.
        EXPECT_EQ(heard.front().channel, sounds.narrationChannel());
        EXPECT_NEAR(heard.front().length, 1000, 1);
        EXPECT_EQ(count(PlaybackEngineApplicationEvent::SYSTEM_SLEEP_KEEP_AWAKE), c.keepAwake);

        // A second narration while one is held is dropped.
        sounds.playSound("p1_NAR_2");
        loads();
        EXPECT_EQ(count(StoryEvent::NARRATION_STARTED), 1);

        // 1100 ms goes past the end of the 1000 ms file, so the end handling has run by the next
        // line.
        app.step(1100);
        EXPECT_EQ(sounds.narrationChannel(), nullptr) << "a finished narration is released";
    }
}

TEST_F(SoundControllerTest, PauseStopsTheNarrationNotTheLoopAndResumeGoesOnFromThere) {
    file("bg.mp3", 5000);
    file("p1_NAR_1.mp3", 2000);
    sounds.playBackgroundSound("bg");
    sounds.playSound("p1_NAR_1");
    loads();
    auto first = sounds.narrationChannel();
    ASSERT_NE(first, nullptr);
    app.step(700);

    sounds.pauseSounds();
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(sounds.narrationChannel(), first) << "a paused narration stays held";
    // While a narration is held, a pause leaves the loop running; without one the loop is paused
    // too, as the test of short sounds shows.
    EXPECT_TRUE(sounds.backgroundChannel()->isPlaying());
    // These 300 ms pass during the pause and must not count: the narration goes on at 700, not at
    // 1000.
    app.step(300);

    sounds.unPauseSounds();
    auto resumed = sounds.narrationChannel();
    // Resuming starts a new channel instead of waking the old one. Whoever kept the old channel
    // learns of the new one from the NARRATION_CHANNEL event checked below.
    ASSERT_NE(resumed, first);
    EXPECT_NEAR(resumed->position(), 700, 1);
    ASSERT_EQ(count(StoryEvent::NARRATION_CHANNEL), 1);
    EXPECT_EQ(heard.back().channel, resumed);

    // The resumed narration keeps its end handling.
    app.step(1400);
    // The new channel started at 700, so 1400 ms more would take it to 2100, past the end of the
    // 2000 ms file.
    EXPECT_EQ(sounds.narrationChannel(), nullptr);
    // A resume without a pause before it restarts nothing.
    sounds.unPauseSounds();
    EXPECT_EQ(sounds.narrationChannel(), nullptr);
}

TEST_F(SoundControllerTest, ANarrationPausedAtItsStartIsNotReplayedButItsChannelIsStillAnnounced) {
    file("p1_NAR_1.mp3", 2000);
    sounds.playSound("p1_NAR_1");
    loads();
    auto held = sounds.narrationChannel();
    // No step has been made, so the pause falls at position 0. The resume then leaves the same
    // channel in place and silent, but still posts the event.
    sounds.pauseSounds();
    sounds.unPauseSounds();
    EXPECT_EQ(sounds.narrationChannel(), held);
    EXPECT_FALSE(held->isPlaying());
    ASSERT_EQ(count(StoryEvent::NARRATION_CHANNEL), 1);
    EXPECT_EQ(heard.back().channel, held);
}

TEST_F(SoundControllerTest, ShortSoundsResumeFromTheirOwnPositionsAndFinishedOnesStaySilent) {
    file("bg.mp3", 5000);
    file("ding.mp3", 300);
    file("whoosh.mp3", 2000);
    sounds.playBackgroundSound("bg");
    sounds.playSound("ding");
    sounds.playSound("whoosh");
    loads();
    ASSERT_EQ(sounds.shortChannels().size(), 2u);
    // After 500 ms the 300 ms "ding" is over while "whoosh" is in the middle, so the resume has
    // one finished and one unfinished sound to tell apart.
    app.step(500);

    sounds.pauseSounds();
    EXPECT_FALSE(sounds.backgroundChannel()->isPlaying()) << "without a narration the loop pauses";
    sounds.unPauseSounds();
    const auto& channels = sounds.shortChannels();
    std::vector<bool> playing;
    for (const auto& c : channels) playing.push_back(c->isPlaying());
    EXPECT_EQ(playing, (std::vector<bool>{false, true}));
    EXPECT_NEAR(channels[1]->position(), 500, 1);
    EXPECT_NEAR(sounds.backgroundChannel()->position(), 500, 1);

    EXPECT_TRUE(sounds.isSoundPlaying("ding")) << "a finished short sound is held until short sounds stop";
    sounds.stopShortSounds();
    EXPECT_FALSE(sounds.isSoundPlaying("ding"));
}

TEST_F(SoundControllerTest, TheSameWordAtTheSamePlacePlaysOnceAnotherPlacePlaysAgain) {
    file("owl.mp3", 1000);
    sounds.playSound("owl.mp3", 4);
    loads();
    auto first = sounds.textSoundChannel();
    ASSERT_NE(first, nullptr);
    // The second argument is the word's place in the text. The same file at the same place is
    // ignored while it still sounds, so the channel does not change.
    sounds.playSound("owl.mp3", 4);
    loads();
    EXPECT_EQ(sounds.textSoundChannel(), first);

    sounds.playSound("owl.mp3", 20);
    loads();
    EXPECT_NE(sounds.textSoundChannel(), first);
    EXPECT_TRUE(first->isPlaying()) << "the earlier word plays on";
    // Both words last 1000 ms, so this step ends them, and the current text is cleared with them.
    app.step(1100);
    EXPECT_EQ(sounds.currentText(), "");
}

TEST_F(SoundControllerTest, OnlyTheWordsOwnFileIsTheWordSound) {
    file("owl.mp3", 1000);
    file("bowl.mp3", 1000);
    sounds.playSound("owl.mp3", 4);
    sounds.playSound("bowl");  // a cue whose file name ends in the word's
    loads();
    // Comparing names by their ending would take "bowl.mp3" for "owl.mp3". The cue has no text
    // place and must land among the short sounds.
    ASSERT_NE(sounds.textSoundChannel(), nullptr);
    EXPECT_EQ(sounds.shortChannels().size(), 1u) << "the cue is a short sound, not the word";
    EXPECT_EQ(sounds.currentText(), "owl.mp3");
}

// A page left while its sounds still load: none of them may start later.
TEST_F(SoundControllerTest, StopsAndResetCancelLoadsInFlight) {
    file("p1_NAR_1.mp3", 2000);
    file("pop.mp3", 500);
    file("loop.mp3", 500);
    file("owl.mp3", 500);
    file("p2_sfx.mp3", 500);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "reset" : "stopAllSounds");
        sounds.playSound("p1_NAR_1");
        sounds.playSound("pop");
        sounds.playSound("owl.mp3", 3);
        sounds.playBackgroundSound("loop");
        // One load of each kind is under way: narration, short sound, word and background loop.
        // Cancelling has to reach all four.
        ASSERT_EQ(sounds.loadsInFlight(), 4u);
        if (round == 0) sounds.reset();
        else sounds.stopAllSounds();
        EXPECT_EQ(sounds.loadsInFlight(), 0u);
        // This load serves as a marker. Waiting for it gives the cancelled loads time to answer as
        // well, so a late start would show up in the checks below.
        sounds.playSound("p2_sfx");  // loaded after the earlier ones would have been
        loads();
        app.step(10);
        EXPECT_EQ(count(StoryEvent::NARRATION_STARTED), 0);
        EXPECT_EQ(sounds.narrationChannel(), nullptr);
        EXPECT_EQ(sounds.backgroundChannel(), nullptr);
        EXPECT_EQ(sounds.textSoundChannel(), nullptr);
        // The one channel is the marker "p2_sfx"; a second would mean that "pop" had started after
        // being cancelled.
        EXPECT_EQ(sounds.shortChannels().size(), 1u);
        sounds.reset();
    }
    // A loop stopped while it loads does not start, nor play once as a cue.
    sounds.playBackgroundSound("loop");
    sounds.stopBackgroundSound();
    EXPECT_EQ(sounds.loadsInFlight(), 0u);
    sounds.playSound("pop");
    loads();
    EXPECT_EQ(sounds.backgroundChannel(), nullptr);
    EXPECT_EQ(sounds.shortChannels().size(), 1u);
}

TEST_F(SoundControllerTest, ResetForgetsAPausedNarrationAndNothingPlaysWithoutAStoryFolder) {
    file("p1_NAR_1.mp3", 2000);
    file("p2_NAR_1.mp3", 2000);
    sounds.playSound("p1_NAR_1");
    loads();
    app.step(500);
    sounds.pauseSounds();
    sounds.reset();
    sounds.playSound("p2_NAR_1");
    loads();
    // One start per narration: the second was accepted because the reset had released the first,
    // which was paused but still held.
    EXPECT_EQ(count(StoryEvent::NARRATION_STARTED), 2);
    sounds.unPauseSounds();
    // No step follows the start of the second narration, so it has to stand at 0. The first was
    // paused at 500, and a remembered pause would show here.
    EXPECT_EQ(sounds.narrationChannel()->position(), 0) << "the pause before the reset restarted something";

    sounds.reset();
    // With an empty base path the play request starts no narration, so the count stays at 2.
    sounds.setBaseAssetsPath("");
    sounds.playSound("p1_NAR_1");
    loads();
    EXPECT_EQ(count(StoryEvent::NARRATION_STARTED), 2);
}

TEST_F(SoundControllerTest, AFileThatCannotLoadIsLoggedAndSkipped) {
    sounds.playSound("missing");
    // A failed load counts as answered too, otherwise this wait would not come to an end.
    loads();
    EXPECT_TRUE(logged("sound load failed"));
    EXPECT_TRUE(sounds.shortChannels().empty());
}

}  // namespace

/*
 * Plays a 1000 ms sound through SoundMixer and checks its channels against the application's
 * clock, which the tests move by hand with app.step. Positions and completes are therefore exact
 * and do not depend on how fast the audio device runs. SDL_mixer is asked directly only for the
 * volume a device channel really has. The tests also cover who keeps a channel alive, the order of
 * completes within a frame, and what happens when the application changes.
 */
#include <gtest/gtest.h>
#include <SDL_mixer.h>

#include "SoundTestSupport.h"

using namespace runtime;
using soundtest::SoundTest;

TEST_F(SoundTest, PositionFollowsTheClockAndEndsOnIt) {
    auto sound = second();
    ASSERT_DOUBLE_EQ(sound->length(), 1000);
    auto ch = sound->play();
    ASSERT_TRUE(ch);
    int completes = 0;
    countCompletes(*ch, completes);
    EXPECT_NE(SoundMixer::getInstance().output(), SoundMixer::Output::None);
    EXPECT_GE(ch->mixerChannel(), 0) << "the dummy driver is a device too";
    struct Probe {
        double stepMs;
        double position;
        int completes;
        bool playing;
    };
    // Steps are relative and add up: 100 + 250.5 + 649.4 = 999.9 still plays, and the next 0.1
    // reaches 1000 and completes. The last step shows that the complete comes once and the
    // position stays at the end.
    const Probe probes[] = {
        {0, 0, 0, true},       {100, 100, 0, true},   {250.5, 350.5, 0, true},
        {649.4, 999.9, 0, true}, {0.1, 1000, 1, false}, {500, 1000, 1, false},
    };
    for (auto& p : probes) {
        app.step(p.stepMs);
        SCOPED_TRACE(app.clock().nowMs());
        EXPECT_NEAR(ch->position(), p.position, 1e-9);
        EXPECT_EQ(completes, p.completes);
        EXPECT_EQ(ch->isPlaying(), p.playing);
    }
    // An ended channel gives its device channel back and then reports -1.
    EXPECT_EQ(ch->mixerChannel(), -1);
    EXPECT_EQ(SoundMixer::getInstance().playingCount(), 0u);
}

TEST_F(SoundTest, LoopsGoBackToTheStartPosition) {
    auto ch = second()->play(200, 2);  // three plays of 800 ms
    int completes = 0;
    countCompletes(*ch, completes);
    struct Probe {
        double at;
        double position;
        int completes;
    };
    // Times here are absolute. At 1000 the second play is 200 ms old, so the position is 200 + 200
    // = 400. At 800 and 1600 the position is already back at 200, and just the end of the last
    // play, 3 * 800 = 2400, sends a complete.
    const Probe probes[] = {
        {0, 200, 0},     {700, 900, 0},   {800, 200, 0},   {1000, 400, 0},
        {1600, 200, 0},  {2399, 999, 0},  {2400, 1000, 1}, {5000, 1000, 1},
    };
    for (auto& p : probes) {
        // Turns the absolute time of the probe into the step still to go.
        app.step(p.at - app.clock().nowMs());
        SCOPED_TRACE(p.at);
        EXPECT_NEAR(ch->position(), p.position, 1e-9);
        EXPECT_EQ(completes, p.completes);
    }
}

TEST_F(SoundTest, StartPositionsAtAndPastTheEnd) {
    struct Case {
        double start;
        int loops;
        double first;
    };
    // A negative start is raised to 0 and one past the end is lowered to 1000. With nothing left
    // to play the loops do not count: 4000 with 3 loops still completes once.
    const Case cases[] = {{-50, 0, 0}, {1000, 0, 1000}, {4000, 3, 1000}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.start);
        auto ch = second()->play(c.start, c.loops);
        int completes = 0;
        // The listener is added after play() has returned, so it can count a complete only if that
        // waits for the next frame.
        countCompletes(*ch, completes);
        EXPECT_EQ(ch->position(), c.first);
        app.step(0);
        EXPECT_EQ(completes, c.start >= 1000 ? 1 : 0) << "nothing to play ends at the next frame";
        ch->stop();
    }
}

TEST_F(SoundTest, StopFreezesThePositionAndSendsNothing) {
    auto ch = second()->play(100);
    int completes = 0;
    countCompletes(*ch, completes);
    app.step(300);
    ch->stop();
    EXPECT_FALSE(ch->isPlaying());
    app.step(5000);
    // 100 + 300 = 400, and the 5000 ms after the stop add nothing.
    EXPECT_EQ(ch->position(), 400);
    EXPECT_EQ(completes, 0);
    EXPECT_NO_THROW(ch->stop());
    EXPECT_EQ(SoundMixer::getInstance().playingCount(), 0u);
}

TEST_F(SoundTest, ChannelsPlayOnWithoutTheirHolders) {
    int completes = 0;
    {
        // The handle goes away at the end of the block while the mixer keeps the channel playing.
        // The counter lives outside because the listener still writes to it later.
        auto ch = second()->play();
        countCompletes(*ch, completes);
    }
    EXPECT_EQ(SoundMixer::getInstance().playingCount(), 1u);
    app.step(1000);
    EXPECT_EQ(completes, 1);
}

TEST_F(SoundTest, VolumeAndPanReachTheDeviceChannel) {
    auto ch = second()->play(0, 0, SoundTransform(0.5));
    int mc = ch->mixerChannel();
    ASSERT_GE(mc, 0);
    // Passing -1 reads the volume without changing it. SDL_mixer's full volume is 128, so 0.5
    // gives 64.
    EXPECT_EQ(Mix_Volume(mc, -1), 64);
    ch->setSoundTransform(SoundTransform(2.0, -3));  // brought into range
    EXPECT_EQ(ch->soundTransform(), SoundTransform(1, -1));
    EXPECT_EQ(Mix_Volume(mc, -1), 128);
    auto& mixer = SoundMixer::getInstance();
    mixer.setSoundTransform(SoundTransform(0.25));
    // The channel's and the mixer's volumes multiply: 1 * 0.25 * 128 = 32. Muting leaves both
    // values alone, which is why 32 comes back afterwards.
    EXPECT_EQ(Mix_Volume(mc, -1), 32);
    mixer.setMuted(true);
    EXPECT_EQ(Mix_Volume(mc, -1), 0);
    auto later = second()->play(0, 0, SoundTransform(1));
    EXPECT_EQ(Mix_Volume(later->mixerChannel(), -1), 0) << "a sound started while muted stays silent";
    mixer.setMuted(false);
    EXPECT_EQ(Mix_Volume(mc, -1), 32);
    app.step(400);
    EXPECT_EQ(ch->position(), 400) << "muting does not hold the clock";
}

TEST_F(SoundTest, StopAllStopsEveryChannelQuietly) {
    int completes = 0;
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < 20; ++i) {  // more than the first batch of device channels
        channels.push_back(second()->play(static_cast<double>(i)));
        countCompletes(*channels.back(), completes);
    }
    EXPECT_EQ(SoundMixer::getInstance().playingCount(), 20u);
    for (auto& ch : channels) EXPECT_GE(ch->mixerChannel(), 0);
    app.step(10);
    SoundMixer::getInstance().stopAll();
    // Long enough for all twenty to have ended, so a channel that had kept running would show up
    // as a complete or a moved position.
    app.step(2000);
    EXPECT_EQ(completes, 0);
    // Channel i started at i and ran for the 10 ms before stopAll.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(channels[static_cast<std::size_t>(i)]->position(), i + 10);
}

TEST_F(SoundTest, CompletesOfOneFrameComeInEndOrderAndMayStopEachOther) {
    auto sound = second();
    auto late = sound->play(0);     // ends at 1000
    auto early = sound->play(100);  // ends at 900
    auto other = sound->play(50);   // ends at 950, stopped by early's listener
    std::vector<std::string> log;
    early->addEventListener(Event::SOUND_COMPLETE, Listener::lambda([&](Event&) {
                                log.push_back("early");
                                other->stop();
                                auto again = sound->play();  // starting one from a listener is fine
                                EXPECT_TRUE(again->isPlaying());
                            }));
    other->addEventListener(Event::SOUND_COMPLETE, Listener::lambda([&](Event&) { log.push_back("other"); }));
    late->addEventListener(Event::SOUND_COMPLETE, Listener::lambda([&](Event&) { log.push_back("late"); }));
    // One step passes all three ends, so the order of completes must come from the end times and
    // not from the order of starting. The listener at 900 runs before the complete due at 950 is
    // sent, and can still prevent it.
    app.step(1500);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late"}));
    EXPECT_EQ(other->position(), 1000) << "stopped at its end but never completed";
}

TEST_F(SoundTest, WithoutAnApplicationNothingKeepsTime) {
    auto sound = second();
    {
        // A sound made under one application plays under the next one.
        Application other({}, std::make_unique<ManualClock>());
        auto ch = sound->play();
        ASSERT_TRUE(ch);
        other.step(250);
        EXPECT_EQ(ch->position(), 250);
    }
    // Destroying the application does not remove its channel at once; the next play() does. Had it
    // stayed, the count after that play would be 2.
    EXPECT_EQ(SoundMixer::getInstance().playingCount(), 1u);
    auto ch = sound->play();
    EXPECT_EQ(SoundMixer::getInstance().playingCount(), 1u) << "the gone application's channel was dropped";
    // The fixture's application drives the new channel again, from position 0.
    app.step(100);
    EXPECT_EQ(ch->position(), 100);
}

/*
 * Plays library sounds, generated tones and WAV files through the shared AudioPlayer and checks
 * which channels stay listed, how loud they are and when they leave. Tests start sounds, step the
 * application's loop to advance fades and endings, then look channels up by name. Loading from a
 * file also needs the loop, so those tests run it until the sound reports its result.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "story/StoryTestSupport.h"
#include "runtime/core/Application.h"
#include "runtime/loader/ApplicationDomain.h"
#include "runtime/loader/Library.h"
#include "runtime/sound/SoundTestSupport.h"
#include "story/utils/AudioPlayer.h"
#include "support/RunLoop.h"
#include "support/TempFolder.h"

using namespace story;
using runtime::Sound;

namespace {

// A loop on the manual clock, the dummy audio driver, and the sample clip
// library (which has the sound "Boing") in the application's domain.
class AudioPlayerTest : public storytest::StoryTest {
protected:
    // With the manual clock, a step of so many milliseconds moves the fades by that amount, so
    // volumes can be compared with exact values.
    AudioPlayerTest() : app({}, std::make_unique<runtime::ManualClock>()) {}
    void SetUp() override {
        StoryTest::SetUp();
        // Library sounds are found by name through this domain, so the library has to be added
        // before a test asks for "Boing".
        app.service<runtime::ApplicationDomain>().addLibrary(
            runtime::Library::open(std::string(PIVVORA_TEST_DATA) + "/clips/sample"));
    }

    static std::shared_ptr<Sound> tone(int ms) { return Sound::fromBytes(soundtest::wav(ms)); }
    std::string wavFile(const std::string& name, int ms) {
        auto bytes = soundtest::wav(ms);
        std::ofstream(tmp / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        return (tmp / name).string();
    }
    // Gives -1 when no channel has the name, so a channel that has left can't be mistaken for one
    // faded to 0.
    double volume(const std::string& name) const {
        auto channel = player.getChannel(name);
        return channel ? channel->soundTransform().volume : -1;
    }

    runtime::Application app;
    testsupport::TempFolder tmp;
    AudioPlayer& player = AudioPlayer::getInstance();
};

TEST_F(AudioPlayerTest, LibrarySoundsPlayByNameAtTheFixedVolume) {
    // A name the library lacks gives null and a log line naming it. An empty name gives null too,
    // and neither adds a channel.
    auto sound = player.playInternalSound(AudioPlayer::SOUND_GENERIC_BUTTON_PRESS);
    EXPECT_EQ(sound, nullptr);
    EXPECT_TRUE(logged("no library sound named GenericButtonPress"));
    EXPECT_EQ(player.playInternalSound(""), nullptr);
    EXPECT_EQ(player.playingCount(), 0u);

    auto boing = player.playInternalSound("Boing");
    ASSERT_NE(boing, nullptr);
    EXPECT_EQ(player.playingCount(), 1u);
    EXPECT_DOUBLE_EQ(volume("Boing"), AudioPlayer::VOLUME);
    // One decoded sound serves every press; a channel that plays to its end leaves.
    EXPECT_EQ(player.playInternalSound("Boing"), boing);
    EXPECT_EQ(player.playingCount(), 2u);
    // Both presses of the short sound end within this one step, and both channels are dropped.
    app.step(100);
    EXPECT_EQ(player.playingCount(), 0u);
}

TEST_F(AudioPlayerTest, FadeInRisesToTheFixedVolume) {
    // The fade lasts 1 second and rises evenly to 0.5: after 500 ms it stands at 0.25, after 1000
    // ms at 0.5, and a further step must not push it higher.
    player.playSound(tone(3000), "tone", 0, 1.0);
    EXPECT_DOUBLE_EQ(volume("tone"), 0);
    app.step(500);
    EXPECT_NEAR(volume("tone"), 0.25, 1e-6);
    app.step(500);
    EXPECT_NEAR(volume("tone"), 0.5, 1e-6);
    app.step(500);
    EXPECT_NEAR(volume("tone"), 0.5, 1e-6);
}

TEST_F(AudioPlayerTest, StopAllFadesEverySoundToSilenceThenStopsIt) {
    player.playSound(tone(3000), "long");
    player.playSound(tone(300), "short");
    // Kept from before the fade, because once the channel has left the player a lookup by name can
    // no longer show whether it stopped.
    auto longChannel = player.getChannel("long");
    // The fade falls from 0.5 to 0 in 500 ms, so at 200 ms the volume is 0.5 * (1 - 200/500) =
    // 0.3. The 300 ms tone is gone by 400 ms, and the long one by 600 ms, after the fade has run
    // out.
    player.stopAllSounds(0.5);
    app.step(200);
    EXPECT_NEAR(volume("long"), 0.3, 1e-6);
    EXPECT_EQ(player.playingCount(), 2u);
    // The short one ends by itself during the fade and leaves at its end.
    app.step(200);
    EXPECT_EQ(player.playingCount(), 1u);
    EXPECT_EQ(player.getChannel("short"), nullptr);
    app.step(200);
    EXPECT_EQ(player.playingCount(), 0u);
    EXPECT_FALSE(longChannel->isPlaying());

    player.playSound(tone(3000), "again");
    // Without a fade time the stop takes effect within the call, so no step is needed before
    // counting.
    player.stopAllSounds();
    EXPECT_EQ(player.playingCount(), 0u);
}

TEST_F(AudioPlayerTest, MuteStopsEverythingAndNothingStartsWhileMuted) {
    player.playSound(tone(3000), "tone", 0, 1.0);
    auto channel = player.getChannel("tone");
    // Muting comes while the fade-in is still at its start, so a sound with a running fade must be
    // stopped as well.
    player.mute();
    EXPECT_TRUE(player.isMuted());
    EXPECT_EQ(player.playingCount(), 0u);
    EXPECT_FALSE(channel->isPlaying());

    // Sounds are still made and external ones still load, but nothing plays.
    EXPECT_NE(player.playInternalSound("Boing"), nullptr);
    auto external = player.playExternalSound(wavFile("muted.wav", 1000));
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(player.externalSoundCount(), 1u);
    EXPECT_EQ(player.playingCount(), 0u);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return external->isLoaded(); }));
    // Unmuting does not start what was asked for while muted; only later calls play.
    player.unmute();
    EXPECT_EQ(player.playingCount(), 0u);

    player.playSound(tone(3000), "after");
    EXPECT_EQ(player.playingCount(), 1u);
}

TEST_F(AudioPlayerTest, OneCachedSoundPerURLPlaysOnSeveralChannels) {
    const std::string url = wavFile("tone.wav", 2000);
    auto first = player.playExternalSound(url);
    // Asked for before the first load has finished, so the cache must hand out a sound that is
    // still loading. The URL also serves as the channel's name.
    auto second = player.playExternalSound(url);
    EXPECT_EQ(first, second);
    EXPECT_EQ(player.externalSoundCount(), 1u);
    EXPECT_EQ(player.playingCount(), 2u);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return first->isLoaded(); }));
    EXPECT_TRUE(player.getChannel(url)->isPlaying());

    // Lookups by name take the later of two sounds started under it.
    player.playSound(tone(2000), "twice");
    player.playSound(tone(2000), "twice");
    auto later = player.getChannel("twice");
    player.stopAllSounds(0.5);
    // Halfway through the fade both channels are still listed, so the lookup has a real choice
    // between them.
    app.step(250);
    EXPECT_EQ(player.getChannel("twice"), later);
}

TEST_F(AudioPlayerTest, AFailedURLIsForgottenAndLoadsAgainLater) {
    const std::string url = (tmp / "late.wav").string();
    // The file does not exist yet, but the call still returns a sound and lists a channel. The
    // failure shows up once the loop runs, and then both the cache entry and the channel go.
    auto failed = player.playExternalSound(url);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(player.playingCount(), 1u);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return player.externalSoundCount() == 0; }));
    EXPECT_EQ(player.playingCount(), 0u);
    EXPECT_TRUE(logged("could not load " + url));

    wavFile("late.wav", 2000);
    auto retried = player.playExternalSound(url);
    // The test still holds the failed sound, so its address can't be reused and different pointers
    // really mean a new sound.
    EXPECT_NE(retried, failed);
    ASSERT_TRUE(testsupport::runUntil(app, [&] { return retried->isLoaded(); }));
    EXPECT_EQ(player.externalSoundCount(), 1u);
    EXPECT_EQ(player.playingCount(), 1u);
    EXPECT_TRUE(player.getChannel(url)->isPlaying());
}

}  // namespace

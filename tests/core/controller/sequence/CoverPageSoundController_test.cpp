/*
 * Checks which sound the cover page plays and when it plays it. Two tables first ask for the
 * prompt and button sounds without playing anything. The later tests give the shared controller a
 * story and its folder address, ask for the title audio, and run the fixture's loop to chosen
 * times. They measure from the moment the title is seen to play, and read the result from the
 * recorded prompt-start events and the controller's own playing flags.
 */
#include "core/controller/sequence/CoverPageSoundController.h"

#include <gtest/gtest.h>

#include "../../view/StoryScreenFixture.h"
#include "support/RunLoop.h"

namespace {

using core::CoverPageSoundController;

TEST(CoverPagePrompt, ThePromptNamesExactlyTheOfferedModes) {
    struct Case {
        std::vector<std::string> modes;
        // The record's kind goes into the story, while the engine's kind is a separate argument of
        // promptFor. The row with a video-song record and a video-story engine tells the two
        // apart: it expects ReadToMe, not SingWithMe.
        const char* recordKind;
        const char* engineKind;
        const char* prompt;
    };
    // The order of the modes does not count: "2", "0", "1" gives the same prompt as "0", "1", "2".
    // The unknown mode "3" and an empty list both give an empty name.
    const Case cases[] = {
        {{"0", "1", "2"}, "interactive-story", "interactive-story", "ChooseModeAllSound"},
        {{"2", "0", "1"}, "interactive-song", "interactive-song", "ChooseModeAllSound"},
        {{"0", "1"}, "interactive-song", "interactive-song", "ChooseModeSingToMeOrSingAndPlaySound"},
        {{"1", "0"}, "interactive-story", "interactive-story", "ChooseModeReadToMeOrReadAndPlaySound"},
        {{"0", "2"}, "interactive-song", "interactive-song", "ChooseModeReadToMeOrReadItMyselfSound"},
        {{"1", "2"}, "interactive-story", "interactive-story", "ChooseModeReadAndPlayOrReadItMyselfSound"},
        {{"0"}, "video-song", "video-song", "ChooseModeSingWithMeSound"},
        // "0" alone asks the engine's kind, not the record's.
        {{"0"}, "interactive-song", "interactive-song", "ChooseModeReadToMeSound"},
        {{"0"}, "video-song", "video-story", "ChooseModeReadToMeSound"},
        {{"0"}, "video-story", "video-story", "ChooseModeReadToMeSound"},
        {{"1"}, "interactive-song", "interactive-song", "ChooseModeSingAndPlaySound"},
        {{"1"}, "interactive-story", "interactive-story", "ChooseModeReadAndPlaySound"},
        {{"2"}, "interactive-story", "interactive-story", "ChooseModeReadItMyselfSound"},
        {{"3"}, "interactive-story", "interactive-story", ""},
        {{}, "interactive-story", "interactive-story", ""},
    };
    for (const auto& c : cases) {
        auto story = test::StoryScreenTest::makeStory(c.modes, c.recordKind);
        EXPECT_EQ(CoverPageSoundController::promptFor(*story, c.engineKind), c.prompt)
            << c.recordKind << " " << c.engineKind << " " << c.modes.size();
    }
    // The flag picks the singing wording for "0" and "1". Mode "3" shares the sound of "2" here,
    // although the prompt table above gives it nothing.
    const std::pair<std::pair<const char*, bool>, const char*> voices[] = {
        {{"0", true}, "ButtonSingWithMeSound"},   {{"0", false}, "ButtonReadToMeSound"},
        {{"1", true}, "ButtonSingAndPlaySound"},  {{"1", false}, "ButtonReadAndPlaySound"},
        {{"2", true}, "ButtonReadItMyselfSound"}, {{"3", false}, "ButtonReadItMyselfSound"}};
    for (const auto& [mode, sound] : voices) EXPECT_EQ(CoverPageSoundController::buttonSoundFor(mode.first, mode.second), sound);
}

class Voices : public test::StoryScreenTest {
protected:
    CoverPageSoundController& voices() { return CoverPageSoundController::getInstance(); }
    void setUpStory(std::vector<std::string> modes, int titleMs = 600, bool withFile = true) {
        auto story = makeStory(std::move(modes), "interactive-story", "title.wav");
        // Without a file the story still names title.wav, but its folder holds none, and titleMs
        // has no effect.
        const std::string folderUrl = withFile ? writeTitleAudio("title.wav", titleMs) : runtime::File(folder.path()).url();
        voices().setModel(story, folderUrl);
    }
    // Until the title audio plays; the time it started.
    double titleStarts() {
        // The start time is read after the loop has seen the title play, so any wait before
        // playback stays out of the sums that tests build on it.
        voices().playTitleSound(true);
        EXPECT_TRUE(testsupport::runUntil(app, [&] { return voices().titlePlaying(); }));
        return now();
    }
};

TEST_F(Voices, ThePromptFollowsTheTitleAudioHalfASecondAfterItsEnd) {
    setUpStory({"0", "2"}, 600);
    EXPECT_EQ(voices().prompt(), "ChooseModeReadToMeOrReadItMyselfSound");
    EXPECT_EQ(voices().titleAudioLocation(), runtime::File(folder.path()).url() + "/title.wav");
    const double t0 = titleStarts();
    until(t0 + 1.0);
    EXPECT_EQ(count(story::PlaybackEngineApplicationEvent::TITLE_SCREEN_MODE_AUDIO_START), 0);
    until(t0 + 1.2);
    EXPECT_EQ(count(story::PlaybackEngineApplicationEvent::TITLE_SCREEN_MODE_AUDIO_START), 1);
    EXPECT_NEAR(timeOf(story::PlaybackEngineApplicationEvent::TITLE_SCREEN_MODE_AUDIO_START), t0 + 1.1, 0.06);
    EXPECT_TRUE(voices().titlePlaying()) << "kept while the prompt plays";
    voices().playTitleSound(true);
    until(now() + 0.2);
    EXPECT_TRUE(voices().promptPlaying()) << "a title request during the prompt is ignored";
    voices().stopModesSound();
    EXPECT_FALSE(voices().titlePlaying());
}

// Untouched, the prompt would come at 0.8 + 0.5 = 1.3 s. Running on to 3 s shows that the tap
// cancelled it and did not merely delay it.
TEST_F(Voices, AModeTapDuringTheTitleStopsItAndNoPromptFollows) {
    setUpStory({"0", "1", "2"}, 800);
    const double t0 = titleStarts();
    until(t0 + 0.3);
    voices().playButtonSound("1");
    EXPECT_FALSE(voices().titlePlaying());
    until(t0 + 3);
    EXPECT_EQ(count(story::PlaybackEngineApplicationEvent::TITLE_SCREEN_MODE_AUDIO_START), 0);
}

// This test asks for the title directly, because titleStarts expects playback to begin. With no
// start to measure from, it runs to 3 on the fixture's clock.
TEST_F(Voices, AMissingTitleFilePlaysNothingAndNoPrompt) {
    setUpStory({"0"}, 0, false);
    voices().playTitleSound(true);
    until(3);
    EXPECT_FALSE(voices().titlePlaying());
    EXPECT_EQ(count(story::PlaybackEngineApplicationEvent::TITLE_SCREEN_MODE_AUDIO_START), 0);
}

// The title ends at 0.3 s and its prompt is due at 0.8 s. Destroying at 0.5 s falls in the silent
// gap, so it is the waiting prompt that must be cancelled and not a playing sound.
TEST_F(Voices, DestroyForgetsTheStoryAndCancelsAPendingPrompt) {
    setUpStory({"0"}, 300);
    const double t0 = titleStarts();
    until(t0 + 0.5);
    voices().destroy();
    until(t0 + 2);
    EXPECT_EQ(count(story::PlaybackEngineApplicationEvent::TITLE_SCREEN_MODE_AUDIO_START), 0);
    EXPECT_EQ(voices().prompt(), "");
    EXPECT_FALSE(voices().titlePlaying());
}

}  // namespace

/*
 * Runs the prompt cycle against an application on a manual clock and compares when markers show
 * and sounds play. The fixture replaces the prompt services with recorders, which note each event
 * as "what@milliseconds", and runFor moves the time on. Tests start, kill, restart or destroy a
 * model at chosen moments, then check both the record and the scheduler's count of pending calls.
 */
#include <gtest/gtest.h>

#include "runtime/core/Application.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Sprite.h"
#include "story/StoryTestSupport.h"
#include "story/model/InteractivePromptModel.h"

using namespace story;
using Json = nlohmann::ordered_json;

namespace {

// Records what the cycle does, at which time, through the prompt services.
class InteractivePromptModelTest : public storytest::StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // The services are, in order, the marker factory, the showing hook and the sound hook.
        // They are set on the class, not on one model, so they reach each model a test builds.
        InteractivePromptModel::setServices({
            [this] {
                auto marker = runtime::Sprite::create();
                // Keeping a share of each marker lets a test look at its position and name later
                // and gives it a stable index for the record.
                markers.push_back(marker);
                return marker;
            },
            [this](runtime::DisplayObject& marker) { shown.push_back(markerIndex(marker) + "@" + now()); },
            [this](const std::string& sound) { sounds.push_back(sound + "@" + now()); },
        });
    }
    void TearDown() override {
        // The recorders capture this fixture, so they must be removed before it is destroyed.
        InteractivePromptModel::setServices({});
        StoryTest::TearDown();
    }

    std::string now() { return std::to_string(static_cast<int>(app.clock().nowMs())); }
    // Markers are told apart by address. "?" would mean a marker that did not come from the
    // recording factory.
    std::string markerIndex(const runtime::DisplayObject& marker) const {
        for (std::size_t i = 0; i < markers.size(); ++i) {
            if (markers[i].get() == &marker) return std::to_string(i);
        }
        return "?";
    }
    // Steps are 50 ms, so recorded times are multiples of 50, and a length that is not such a
    // multiple is rounded up to the next step.
    void runFor(double ms) {
        for (double t = 0; t < ms; t += 50) app.step(50);
    }

    // The fourth entry has no target and is not counted, which leaves three prompts. The third has
    // no y.
    static Json threePrompts() {
        return Json::array({{{"target", "a"}, {"x", 10}, {"y", 20}}, {{"target", "b"}, {"x", 30}, {"y", 40}},
                            {{"target", "c"}, {"x", 50}}, {{"x", 1}}});
    }

    // Declared first so that it is destroyed last, after the layer and the markers.
    runtime::Application app{{}, std::make_unique<runtime::ManualClock>()};
    std::shared_ptr<runtime::Sprite> layer = runtime::Sprite::create();
    std::vector<std::shared_ptr<runtime::Sprite>> markers;
    std::vector<std::string> shown;
    std::vector<std::string> sounds;
};

TEST_F(InteractivePromptModelTest, MarkersShowInTurnAndTheCycleRepeatsAfterAPause) {
    InteractivePromptModel prompts(threePrompts());
    ASSERT_EQ(prompts.getNumOfPrompts(), 3);
    prompts.setContainer(layer);
    prompts.startInteractivePrompts();
    runFor(3000);
    // 0, 0.6 and 1.2 s, then the first again 1.5 s after the third.
    EXPECT_EQ(shown, (std::vector<std::string>{"0@0", "1@600", "2@1200", "0@2700"}));
    // The second round starts at 2700 but brings no sound at 2750, so the sounds are not repeated
    // with the markers.
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_prompt@50", "vo_prompt@800"}));
    // Four showings leave three children, because the second round shows marker 0 again instead of
    // adding a new one.
    ASSERT_EQ(layer->numChildren(), 3);
    EXPECT_EQ(markers[1]->x(), 30);
    EXPECT_EQ(markers[1]->y(), 40);
    EXPECT_EQ(markers[2]->y(), 0);  // no "y": left where it is
    EXPECT_EQ(markers[0]->name(), "prompt");
}

TEST_F(InteractivePromptModelTest, PromptAudioOffShowsMarkersSilently) {
    InteractivePromptModel prompts(threePrompts());
    prompts.setContainer(layer);
    prompts.setPromptAudioActive(false);
    prompts.startInteractivePrompts();
    // Long enough to pass the third showing at 1200 and both sound times, 50 and 800.
    runFor(1300);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(InteractivePromptModelTest, KillDuringACycleRemovesEverythingAndCancelsWhatIsPending) {
    InteractivePromptModel prompts(threePrompts());
    prompts.setContainer(layer);
    prompts.startInteractivePrompts();
    // At 700 ms the second marker is up, while the voice at 800 and the third marker at 1200 are
    // still to come, so the kill has real calls to cancel.
    runFor(700);
    prompts.killPrompts();
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_FALSE(prompts.isRunning());
    runFor(5000);
    EXPECT_EQ(shown, (std::vector<std::string>{"0@0", "1@600"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_prompt@50"}));
    EXPECT_EQ(app.scheduler().pendingCount(), 0u);
}

TEST_F(InteractivePromptModelTest, ARestartRunsOneCycleNotTwo) {
    InteractivePromptModel prompts(threePrompts());
    prompts.setContainer(layer);
    prompts.startInteractivePrompts();
    runFor(300);
    prompts.killPrompts();
    prompts.startInteractivePrompts();  // at 300 ms, while the first showing's successor was still due at 600
    runFor(1000);
    prompts.startInteractivePrompts();  // restarting a running cycle replaces it
    runFor(1000);
    // The start at 300 puts its second marker at 900 and would put its third at 1500, but the
    // restart at 1300 drops that one and counts afresh, giving 1900. The indexes stay 0 and 1, so
    // a restart reuses the markers.
    EXPECT_EQ(shown, (std::vector<std::string>{"0@0", "0@300", "1@900", "0@1300", "1@1900"}));
}

TEST_F(InteractivePromptModelTest, NoContainerOrNoPromptsShowsNothing) {
    InteractivePromptModel none(Json::array({{{"x", 1}}}));
    none.setContainer(layer);
    none.startInteractivePrompts();
    InteractivePromptModel unplaced(threePrompts());
    unplaced.startInteractivePrompts();
    runFor(2000);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(unplaced.isRunning());
}

TEST_F(InteractivePromptModelTest, ADestroyedModelLeavesNoCallBehind) {
    {
        InteractivePromptModel prompts(threePrompts());
        prompts.setContainer(layer);
        prompts.startInteractivePrompts();
    }
    EXPECT_EQ(app.scheduler().pendingCount(), 0u);
    runFor(2000);
    // The one showing was made inside startInteractivePrompts, before any step.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(InteractivePromptModelTest, ClipMarkersPlayFromTheirStartLabelByDefault) {
    auto timeline = std::make_shared<runtime::Timeline>();
    timeline->totalFrames = 10;
    timeline->labels = {{"idle", 1}, {"start", 4}};
    timeline->finalize();
    auto clip = runtime::MovieClip::create(timeline);
    // Stopped first, so that a playing clip below can only be the prompt's doing.
    clip->stop();
    // With no showing hook given, the model's own default runs, which plays the clip from "start",
    // frame 4 here.
    InteractivePromptModel::setServices({[clip] { return clip; }, nullptr, nullptr});
    InteractivePromptModel prompts(Json::array({{{"target", "a"}, {"x", 1}, {"y", 2}}}));
    prompts.setContainer(layer);
    prompts.startInteractivePrompts();
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(clip->name(), "prompt");
    prompts.killPrompts();
}

TEST_F(InteractivePromptModelTest, TapCountsPerClip) {
    // Null data gives no prompts, yet taps are still counted. A tally has no value until its first
    // tap, and an empty clip name is ignored.
    InteractivePromptModel prompts{Json()};
    EXPECT_FALSE(prompts.getClickCount().has_value());
    prompts.addClickCount("owl");
    prompts.addClickCount("owl");
    prompts.addClickCount("moon");
    prompts.addClickCount("");
    prompts.addClickCountNonInteractive("sky");
    EXPECT_EQ(*prompts.getClickCount(), (InteractivePromptModel::ClickCounts{{"moon", 1}, {"owl", 2}}));
    EXPECT_EQ(*prompts.getClickCountNonInteractive(), (InteractivePromptModel::ClickCounts{{"sky", 1}}));
    // One reset clears both tallies.
    prompts.resetClickCount();
    EXPECT_FALSE(prompts.getClickCount().has_value());
    EXPECT_FALSE(prompts.getClickCountNonInteractive().has_value());
}

}  // namespace

#include "story/view/NarrationView.h"

#include <cmath>

#include "runtime/core/Application.h"
#include "runtime/core/Clock.h"
#include "runtime/display/Stage.h"
#include "runtime/sound/Sound.h"
#include "runtime/sound/SoundChannel.h"
#include "runtime/sound/SoundMixer.h"
#include "runtime/sound/SoundTestSupport.h"
#include "runtime/text/Utf16Map.h"
#include "story/StoryTestSupport.h"
#include "story/events/CentralEventDispatcher.h"
#include "story/events/StoryEvent.h"
#include "story/model/NarrationModel.h"
#include "story/model/PveConfig.h"
#include "story/model/enumerators/AppDimensions.h"
#include "story/sound/SoundController.h"
#include "story/utils/AudioPlayer.h"

using namespace story;
using Json = nlohmann::ordered_json;

namespace {

// The sample story's first page: its sentence and word times.
const char* OWL_SENTENCE = "Ollie the owl woke up as the sun went down.";
const char* OWL_TIMES = "0,420,840,1260,1680,2100,2520,2940,3360,3780";

class NarrationViewTest : public storytest::StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        AppDimensions::getInstance().setDevice(1600, 900, "large");
        PveConfig::getInstance().setStoryMode("0");
    }
    void TearDown() override {
        if (box) {
            app.stage()->removeChild(box.get());
            box->destroy();
        }
        box.reset();
        StoryTest::TearDown();
    }
    std::shared_ptr<NarrationModel> show(const std::string& sentence, const std::string& times) {
        box = std::make_shared<NarrationView>("", nullptr, false, false);
        box->setX(800);
        box->setY(900);
        app.stage()->addChild(box);
        auto model = std::make_shared<NarrationModel>(Json{{"sentence", sentence}, {"times", times}});
        box->populate(model);
        CentralEventDispatcher::getInstance().dispatch<StoryEvent>(StoryEvent::START_NARRATION);
        return model;
    }
    // What the time-driven player does every frame: post the narration
    // channel's position in whole milliseconds.
    void frame(const runtime::SoundChannel& channel) {
        app.step(0);
        CentralEventDispatcher::getInstance().dispatch<StoryEvent>(
            StoryEvent::NARRATION_UPDATE, Json(static_cast<std::int64_t>(std::trunc(channel.position()))));
    }
    void advance(double ms) { static_cast<runtime::ManualClock&>(app.clock()).advance(ms); }
    std::string lit() const { return box->highlightShown() ? box->highlightedText() : std::string(); }

    runtime::Application app{runtime::AppOptions{}, std::make_unique<runtime::ManualClock>()};
    std::shared_ptr<NarrationView> box;
};

// Words light by the channel's position on the first frame at or after their
// time, never before, and a pause holds both the sound and the highlight.
TEST_F(NarrationViewTest, WordsLightOnTheFirstFrameAtOrAfterTheirTimeByTheChannelsPosition) {
    auto model = show(OWL_SENTENCE, OWL_TIMES);
    const std::vector<std::string> words = {"Ollie", "the", "owl", "woke", "up", "as", "the", "sun", "went", "down"};
    const std::vector<int> times = {0, 420, 840, 1260, 1680, 2100, 2520, 2940, 3360, 3780};
    auto sound = runtime::Sound::fromBytes(soundtest::wav(4500));
    ASSERT_TRUE(sound);
    auto channel = sound->play();
    ASSERT_TRUE(channel);

    auto expectedAt = [&](double position) {
        int k = -1;
        for (std::size_t i = 0; i < times.size(); ++i)
            if (position >= times[i]) k = static_cast<int>(i);
        return k;
    };
    double pausedAt = -1;
    int frames = 0;
    // Frames of an uneven 17 ms; a pause from 1300 ms to 2300 ms of frames.
    for (double t = 0; t < 5500; t += 17, ++frames) {
        if (pausedAt < 0 && t >= 1300 && t < 1317) {
            pausedAt = channel->position();
            channel->stop();
            box->onPlayPause(true);
        }
        if (pausedAt >= 0 && t >= 2300 && t < 2317) {
            channel = sound->play(pausedAt);
            box->onPlayPause(false);
            pausedAt = -2;
        }
        frame(*channel);
        const double position = std::trunc(channel->position());
        if (pausedAt >= 0) {
            EXPECT_EQ(lit(), "") << "paused at frame " << frames;
        } else if (const int k = expectedAt(position); k >= 0 && position < times.back() + 17) {
            EXPECT_EQ(lit(), words[static_cast<std::size_t>(k)]) << "position " << position;
        }
        advance(17);
    }
    // The update after the last word ends the narration: the cursor goes
    // back to the first word and the highlight goes half a second later.
    EXPECT_EQ(model->nextWordTimePosition(), 0);
    EXPECT_EQ(lit(), "");
}

// A long narration in a box showing one line at a time moves on by whole
// lines as the lit word reaches the next line.
TEST_F(NarrationViewTest, ALongNarrationPagesByLinesAsTheWordsMoveOn) {
    std::string sentence, times;
    for (int i = 0; i < 40; ++i) {
        sentence += std::string(i ? " " : "") + "little";
        times += std::string(i ? "," : "") + std::to_string(i * 100);
    }
    show(sentence, times);
    ASSERT_GE(box->numTextLinesLong(), 3);
    EXPECT_EQ(box->numTextLinesShort(), 1);
    auto& text = *box->narrationShort();
    std::vector<int> scrolls;
    for (int i = 0; i < 40; ++i) {
        CentralEventDispatcher::getInstance().dispatch<StoryEvent>(StoryEvent::NARRATION_UPDATE, Json(i * 100));
        const int firstChar = i * 7;
        EXPECT_EQ(text.scrollV(), text.getLineIndexOfChar(firstChar) + 1) << "word " << i;
        scrolls.push_back(text.scrollV());
    }
    EXPECT_EQ(scrolls.back(), box->numTextLinesLong());
}

// A tap finds the word under the finger by the text's character boxes, in
// 16-bit indices, also at the very edges of accented and "^" words.
TEST_F(NarrationViewTest, AWordTapFindsTheWordAtTheEdgesOfItsCharacters) {
    PveConfig::getInstance().setStoryMode("2");
    show("L\u00e9a read^2 the caf\u00e9 menu\u2014yum.", "0,100,200,300,400,500");
    box->enableTextClicks(true);
    SoundController::getInstance().setBaseAssetsPath("file:///nowhere/owl/");
    const std::u16string shown = runtime::Utf16Map::toUtf16("L\u00e9a read the caf\u00e9 menu\u2014yum. ");
    auto& text = *box->narrationShort();
    struct Case {
        int index;          // character tapped
        bool rightEdge;     // at its right edge, else its left edge
        std::string word;   // lit, "" for none
        int number;         // its place in the word list
    };
    const std::vector<Case> cases = {
        {0, false, "L\u00e9a", 0},   {2, true, "L\u00e9a", 0},   {4, false, "read", 1},
        {7, true, "read", 1},         {13, false, "caf\u00e9", 3}, {16, true, "caf\u00e9", 3},
        {3, false, "", -1},           {22, false, "", -1},        {23, false, "yum", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto boxOf = text.getCharBoundaries(c.index);
        ASSERT_TRUE(boxOf);
        box->highlight()->setVisible(false);
        const double x = c.rightEdge ? boxOf->x + boxOf->width - 0.5 : boxOf->x + 0.5;
        box->tapTextAt(x, boxOf->y + boxOf->height / 2);
        if (c.word.empty()) {
            EXPECT_FALSE(box->highlightShown());
            continue;
        }
        EXPECT_EQ(box->highlightedText(), c.word);
        EXPECT_EQ(NarrationView::wordNumberAt(shown, static_cast<int>(shown.find(runtime::Utf16Map::toUtf16(c.word)))),
                  c.number);
    }
    // The "^" variant plays its own recording.
    auto read = text.getCharBoundaries(5);
    box->tapTextAt(read->x + 1, read->y + read->height / 2);
    EXPECT_NE(SoundController::getInstance().currentText().find("read2.mp3"), std::string::npos)
        << SoundController::getInstance().currentText();
}

// Geometry by form factor and text style.
TEST_F(NarrationViewTest, GeometryFollowsTheFormFactorAndTextStyle) {
    struct Case {
        const char* formFactor;
        const char* style;
        int percent;
        int left;
        int downY;
    };
    for (const auto& c : std::vector<Case>{{"large", "", 70, -504, -130},
                                          {"large", "Medium", 60, -432, -130},
                                          {"small", "small", 50, -360, -125}}) {
        AppDimensions::getInstance().setDevice(1600, 900, c.formFactor);
        NarrationView view(c.style);
        EXPECT_EQ(view.percentOfWidth(), c.percent) << c.style;
        EXPECT_EQ(view.textLeftMargin(), c.left) << c.style;
        EXPECT_EQ(view.boxDownY(), c.downY) << c.formFactor;
        view.destroy();
    }
}

}  // namespace
